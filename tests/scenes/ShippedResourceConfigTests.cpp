/*
 * Takes the shipped configuration through the services that use it, from parsing to a usable
 * atlas. Templates are registered first because the catalogue refers to them, then the config
 * files are parsed, and a lifecycle service loads the global set while the host steps frames. That
 * same service must afterwards answer a request for the "UI" atlas.
 */
#include "engine/assets/AssetLoader.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateRegistry.h"
#include "game_ui/EndGameTemplate.h"
#include "menus/MenuTemplates.h"
#include "menus/ShopTemplates.h"
#include "scenes/KeyedAssetResourceProvider.h"
#include "scenes/KeyedSceneConfig.h"
#include "scenes/OnDemandResourceProfile.h"
#include "scenes/ResourceLifecycleService.h"
#include "scenes/ResourceManager.h"
#include "support/FakeNavigator.h"
#include "support/AssetHost.h"
#include "widgets/WidgetTemplates.h"
#include "support/BuildPaths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>

using namespace ZAV::Runtime::Services;
namespace fs = std::filesystem;

namespace {
// Reads from the source tree, unlike the assets, which come from the build tree. A missing file
// makes the parse throw, which fails the test.
nlohmann::json ReadConfig(const char* name) {
    std::ifstream file(fs::path(TestPaths::SourceDir()) / "assets/config" / name);
    return nlohmann::json::parse(file);
}
}  // namespace

// The resource configuration the game ships with parses, and its global set loads through the real
// catalogue without a single warning or error.
TEST(ShippedResourceConfigTest, GlobalSetLoadsThroughTheCatalogue) {
    auto options = TestSupport::HeadlessOptions();
    // The build tree's copy of the assets carries the fonts.
    options.assetFolder = fs::path(TestPaths::AssetDir());
    TestSupport::AssetHost host(options);
    auto& templates = host.templates;
    // The shipped catalogue names the menus' screen templates, which the game registers at start.
    ZAV::Runtime::Core::UI::RegisterMenuTemplates(templates, host.App().AssetFolder());
    ZAV::Runtime::Core::RegisterWidgetTemplates(templates, nullptr);
    ZAV::Runtime::Core::RegisterEndGameTemplates(templates, nullptr);
    ZAV::Runtime::Core::UI::RegisterShopTemplates(templates, nullptr);
    // The capture starts after the templates are registered, so the zero counts below cover only
    // parsing and loading.
    Engine::LogCapture log;

    auto registry = ResourceRegistry::FromJson(ReadConfig("ResourceRegistry.json"));
    auto global = GlobalResourceProfile::FromJson(ReadConfig("GlobalResourceProfile.json"));
    auto sceneProfile = SceneResourceProfile::FromJson(ReadConfig("SceneResourceProfile.json"));
    EXPECT_NO_THROW(OnDemandResourceProfile::FromJson(ReadConfig("OnDemandResourceProfile.json")));
    EXPECT_NO_THROW(KeyedSceneConfig::FromJson(ReadConfig("KeyedSceneConfig.json")));

    auto manager = std::make_shared<ResourceManager>(std::make_shared<KeyedAssetResourceProvider>(registry));
    auto lifecycle = std::make_shared<ResourceLifecycleService>(manager, std::make_shared<TestSupport::FakeNavigator>(),
                                                                global, sceneProfile);
    auto start = lifecycle->StartAsync({});
    // Loading needs frames; the limit turns a load that never finishes into a failed assertion
    // instead of a hang.
    ASSERT_TRUE(host.Wait([&] { return start.IsCompleted(); }, 1000, std::chrono::milliseconds(1)));
    start.GetResult();
    EXPECT_TRUE(lifecycle->AreGlobalResourcesLoaded());
    // The first message is read only if the check fails, when there is at least one.
    EXPECT_EQ(log.Count(Engine::LogKind::Error), 0u) << log.Messages(Engine::LogKind::Error).front();
    EXPECT_EQ(log.Count(Engine::LogKind::Warning), 0u) << log.Messages(Engine::LogKind::Warning).front();
    // Dereferencing needs the shipped profile to carry its list, even if it is empty.
    for (const auto& row : *global->Resources())
        EXPECT_TRUE(manager->IsLoaded(row.ResourceId)) << row.ResourceId.Value();
    std::shared_ptr<Engine::SpriteAtlas> atlas;
    // The check comes right after this call, so the answer has to arrive within it, from the set
    // already loaded.
    lifecycle->HandleAtlasRequested("UI", [&](std::shared_ptr<Engine::SpriteAtlas> found) { atlas = found; });
    EXPECT_NE(atlas, nullptr) << "the interface atlas answers requests for its tag";
}
