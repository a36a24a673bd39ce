/*
 * Checks how the UI system gets its templates from the resource manager, counts their use and
 * gives them back. The fixture registers templates, hands them to a fake provider, then swaps in
 * an empty registry, so a show can succeed only through the manager. The main menu's resource set
 * is loaded up front; the in-game set is merely registered, which gives the tests resources that
 * belong to another scene. References are judged from outside: a template must be unloaded once
 * the scene set and the UI system have both let go.
 */
#include "TestElements.h"
#include "support/FakeNavigator.h"
#include "support/FakeResourceProvider.h"
#include "support/UIFrameworkHost.h"

#include "engine/core/Log.h"
#include "scenes/GlobalResourceProfile.h"
#include "scenes/OnDemandResourceProfile.h"
#include "scenes/ResourceLifecycleService.h"
#include "scenes/ResourceManager.h"
#include "scenes/ResourceMonitor.h"
#include "scenes/SceneResourceProfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using namespace ZAV::Runtime::Services;
using TestSupport::Await;
using TestSupport::UIFrameworkHost;
using Lines = std::vector<std::string>;

// Builds a scene profile from plain lists. "!ui/info" becomes the id "ui/info" with the prewarm
// flag set, while "ui/menu" is kept whole with the flag clear. An empty id is harmless here, since
// reading the first character of an empty std::string yields a null character, and gives an
// ordinary row.
std::shared_ptr<SceneResourceProfile> SceneSets(std::vector<std::pair<ESceneId, std::vector<std::string>>> sets) {
    std::vector<std::shared_ptr<SceneResourceProfile::SceneEntry>> entries;
    for (auto& [scene, ids] : sets) {
        auto entry = std::make_shared<SceneResourceProfile::SceneEntry>();
        entry->SceneId = scene;
        std::vector<SceneResourceProfile::ResourceEntry> rows;
        // A leading '!' marks a resource to prewarm.
        for (auto& id : ids)
            rows.push_back(id[0] == '!' ? SceneResourceProfile::ResourceEntry{id.substr(1), true}
                                        : SceneResourceProfile::ResourceEntry{id, false});
        entry->Resources = std::move(rows);
        entries.push_back(entry);
    }
    return std::make_shared<SceneResourceProfile>(entries);
}

class UISystemResourceTest : public ::testing::Test {
protected:
    UISystemResourceTest() {
        UITest::Journal().clear();
        host.config->Screens = {{"main-menu", "ui/menu", 0}, {"elsewhere-screen", "ui/elsewhere-screen", 0}};
        // The rows are chosen for their clashes: "quit" and "quit-too" share one template,
        // "not-a-popup" points at a screen's template, and "settings" and "unnamed" carry no
        // resource id of their own.
        host.config->Popups = {{"quit", "ui/popup", 0}, {"quit-too", "ui/popup", 0}, {"elsewhere", "ui/elsewhere", 0},
                               {"settings", "", 0},     {"unnamed", "", 0},          {"not-a-popup", "ui/menu", 0}};
        host.config->Overlays = {{"shop-info-overlay", "ui/info", 0}};
        // Templates are served by the resource manager; the registry only builds them here.
        auto add = [&](const std::string& key, auto tag, UITest::TemplateOptions options = {}) {
            using T = typename decltype(tag)::type;
            UITest::RegisterElement<T>(*host.templates, key, key, options);
            provider->assets[key] = {std::const_pointer_cast<Engine::Template>(host.templates->Find(key)),
                                     Engine::AssetType::Template};
        };
        add("ui/menu", std::type_identity<UITest::TestScreen>{}, {.disappearSeconds = 0.3f});
        add("ui/elsewhere-screen", std::type_identity<UITest::TestScreen>{});
        add("ui/popup", std::type_identity<UITest::TestPopup>{});
        add("ui/elsewhere", std::type_identity<UITest::TestPopup>{});
        add("ui/settings", std::type_identity<UITest::TestPopup>{});
        add("ui/info", std::type_identity<UITest::TestOverlay>{});
        // With an empty registry and no templates configured, nothing can be found by a route that
        // bypasses the resource manager.
        host.templates = std::make_shared<Engine::TemplateRegistry>();
        host.system->ConfigureTemplates(nullptr);

        navigator->current = ESceneId::MAIN_MENU;
        lifecycle = std::make_shared<ResourceLifecycleService>(
            manager, navigator, nullptr,
            SceneSets({{ESceneId::MAIN_MENU, {"ui/menu", "ui/popup", "ui/settings", "!ui/info"}},
                       {ESceneId::IN_GAME, {"ui/elsewhere", "ui/elsewhere-screen"}}}),
            false);
        // Loaded before the system is initialized, so the tests start with the scene's own
        // reference in place. "ui/elsewhere" and "ui/elsewhere-screen" belong to the other scene
        // and stay unloaded.
        Await(host, lifecycle->LoadSceneResourcesAsync(ESceneId::MAIN_MENU));
        auto onDemand = std::make_shared<OnDemandResourceProfile>(
            std::vector<OnDemandResourceProfile::Entry>{{std::string("settings"), ResourceId("ui/settings")}});
        onDemand->OnEnable();
        host.system->ConfigureResources(manager, onDemand, lifecycle);
        host.Initialize();
        // Marks the end of the loads made by the set-up. Loads counts from here on, so a result of
        // 0 means that a test caused no load.
        loadsBefore = provider->loads.size();
    }

    UIElementRef Show(const std::string& id) { return Await(host, host.system->ShowAsync(id)); }
    int Loads(const std::string& id) const {
        return static_cast<int>(
            std::count(provider->loads.begin() + static_cast<long>(loadsBefore), provider->loads.end(), id));
    }

    UIFrameworkHost host;
    std::shared_ptr<TestSupport::FakeResourceProvider> provider = std::make_shared<TestSupport::FakeResourceProvider>();
    // Members are initialized in the order they are declared, so the provider has to stay above
    // the manager that is built from it.
    std::shared_ptr<ResourceManager> manager = std::make_shared<ResourceManager>(provider);
    std::shared_ptr<TestSupport::FakeNavigator> navigator = std::make_shared<TestSupport::FakeNavigator>();
    std::shared_ptr<ResourceLifecycleService> lifecycle;
    size_t loadsBefore = 0;
    Engine::LogCapture log;
};

// Use is counted by id and not by show: two shows of "quit" still count 1, and "quit-too" has its
// own count of 1 on the same template.
TEST_F(UISystemResourceTest, OneTemplateIsHeldOnceAndEachShownIdCountsOnce) {
    ASSERT_TRUE(Show("quit"));
    ASSERT_TRUE(Show("quit"));
    ASSERT_TRUE(Show("quit-too"));
    EXPECT_TRUE(host.system->HoldsTemplate("ui/popup"));
    EXPECT_EQ(Loads("ui/popup"), 0);  // already loaded with the scene's set: no second load
    EXPECT_EQ(host.system->ResourceUsageCount("ui/popup", "quit"), 1);
    EXPECT_EQ(host.system->ResourceUsageCount("ui/popup", "quit-too"), 1);
}

TEST_F(UISystemResourceTest, ATemplateOfAnotherKindMakesNothingAndAFreshOneIsGivenBack) {
    const struct {
        bool screenShownFirst;
        const char* error;
        bool heldAfter;
    } cases[] = {
        {false, "[UISystem] Template component for 'not-a-popup' is of type 'Journaled', expected 'BasePopup'.", false},
        {true, "[UISystem] Cached template type mismatch for 'not-a-popup'. Expected BasePopup, got Journaled.", true},
    };
    for (const auto& c : cases) {
        if (c.screenShownFirst) {
            ASSERT_TRUE(Show("main-menu"));
        }
        EXPECT_FALSE(Show("not-a-popup"));
        EXPECT_TRUE(log.Contains(Engine::LogKind::Error, c.error)) << c.error;
        EXPECT_EQ(host.system->HoldsTemplate("ui/menu"), c.heldAfter) << c.error;
        EXPECT_FALSE(host.system->IsCached("not-a-popup"));
    }
    // The scene's own reference is all that is left once the screen's template goes back.
    Engine::GameObject::DestroyImmediate(&host.system->GetGameObject());
    host.system = nullptr;
    host.Step(2);
    Await(host, lifecycle->UnloadSceneResourcesAsync(ESceneId::MAIN_MENU));
    EXPECT_FALSE(manager->IsLoaded("ui/menu"));
}

TEST_F(UISystemResourceTest, OverlappingFirstResolvesOfOneTemplateTakeOneReference) {
    // Loads now wait until Finish is called, which leaves room for a second show before the
    // template has arrived.
    provider->immediate = false;
    // A screen may come from a scene not loaded yet: its template loads now, twice asked for.
    auto first = host.system->ShowAsync("elsewhere-screen");
    auto second = host.system->ShowAsync("elsewhere-screen");
    ASSERT_EQ(provider->pending.count("ui/elsewhere-screen"), 1u);
    provider->Finish("ui/elsewhere-screen", Engine::AssetType::Template);
    // Either show may be the one that delivers the screen. The second is awaited only if the first
    // yields nothing.
    EXPECT_TRUE(Await(host, first) || Await(host, second));
    EXPECT_TRUE(host.system->HoldsTemplate("ui/elsewhere-screen"));
    // The UI system gives back what it holds when it goes: nothing else holds this template.
    Engine::GameObject::DestroyImmediate(&host.system->GetGameObject());
    host.system = nullptr;
    host.Step(2);
    // The system's release is the only one, so a second reference taken by the overlapping show
    // would keep the template loaded.
    EXPECT_FALSE(manager->IsLoaded("ui/elsewhere-screen"));
}

TEST_F(UISystemResourceTest, UsageOfATemplateReachesTheResourceMonitorOncePerOwner) {
    // The monitor's state is static and shared by all tests in the process, so it is reset before
    // and after use.
    ResourceMonitor::Reset();
    // Gives an empty map both when the resource has no entry and when its entry has no owners, so
    // the last check accepts either.
    auto usage = [] {
        for (const auto& entry : ResourceMonitor::GetEntriesSnapshot())
            if (entry.Id == ResourceId("ui/popup")) return entry.Usage;
        return std::map<std::string, int32_t>{};
    };
    ASSERT_TRUE(Show("quit"));
    ASSERT_TRUE(Show("quit"));
    ASSERT_TRUE(Show("quit-too"));
    EXPECT_EQ(usage(), (std::map<std::string, int32_t>{{"UI:quit", 1}, {"UI:quit-too", 1}}));
    Await(host, lifecycle->UnloadSceneResourcesAsync(ESceneId::MAIN_MENU));
    host.Step(2);
    EXPECT_TRUE(usage().empty());
    ResourceMonitor::Reset();
}

// Both ids use resources registered only for the in-game scene while the main menu is current. The
// popup is refused with an error, but the screen loads its template and becomes current.
TEST_F(UISystemResourceTest, ResourcesOfAnotherSceneServeScreensButNotPopups) {
    EXPECT_FALSE(Show("elsewhere"));
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error,
                             "[UISystem] Resource 'ui/elsewhere' for 'elsewhere' is not "
                             "registered in the current global/scene resources."));
    EXPECT_TRUE(Show("elsewhere-screen"));
    EXPECT_EQ(host.system->CurrentScreenId(), "elsewhere-screen");
}

// "settings" has no id in its row and is found as "ui/settings" through the on-demand profile.
// "unnamed" is in neither place, so its show fails with an error.
TEST_F(UISystemResourceTest, RowsWithoutAResourceIdResolveThroughTheOnDemandProfile) {
    EXPECT_TRUE(Show("settings"));
    EXPECT_TRUE(host.system->HoldsTemplate("ui/settings"));
    EXPECT_FALSE(Show("unnamed"));
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error,
                             "[UISystem] ResourceId missing for 'unnamed'. Assign a "
                             "ResourceId and register it in a resource profile."));
}

TEST_F(UISystemResourceTest, TheCurrentScenesPrewarmListIsBuiltHiddenAFrameLater) {
    // Has to come before any frame is stepped, because the prewarmed overlay is built in the
    // frames that follow.
    EXPECT_FALSE(host.system->IsCached("shop-info-overlay"));
    host.Step(2);
    ASSERT_TRUE(host.system->IsCached("shop-info-overlay"));
    EXPECT_EQ(host.system->OverlayOrder().Count(), 0);
    EXPECT_EQ(host.system->ResourceUsageCount("ui/info", "shop-info-overlay"), 1);
    // Only the initialization is recorded: prewarming neither shows the overlay nor puts it on the
    // back order, yet it already counts as one use.
    EXPECT_EQ(UITest::Journal(), std::vector<std::string>{"init shop-info-overlay"});
    EXPECT_TRUE(host.eventLog.lines.empty());
    // Its first show takes the cached path: shown and reported, counted once.
    UIElementRef overlay = Show("shop-info-overlay");
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlay.Get()->IsVisible());
    // The log says "unknown" because this fixture never shows a screen.
    EXPECT_EQ(host.eventLog.lines, Lines{"overlay-opened unknown shop-info-overlay"});
    EXPECT_EQ(host.system->ResourceUsageCount("ui/info", "shop-info-overlay"), 1);
}

TEST_F(UISystemResourceTest, ReleasingASceneSetDestroysItsElementsAndGivesTheTemplatesBackAfterwards) {
    UIElementRef screen = Show("main-menu");
    UIElementRef popup = Show("quit");
    host.eventLog.lines.clear();
    Await(host, lifecycle->UnloadSceneResourcesAsync(ESceneId::MAIN_MENU));
    // The screen plays its disappear sequence; its template stays loaded until it is gone.
    EXPECT_TRUE(screen);
    EXPECT_FALSE(host.system->CurrentScreenId());
    // The unload has returned, but the screen's 0.3 second disappear sequence is still running and
    // its template must not go yet. The 0.5 seconds stepped next cover the rest, after which both
    // elements and templates are gone.
    EXPECT_EQ(std::count(provider->unloads.begin(), provider->unloads.end(), "ui/menu"), 0);
    host.StepSeconds(0.5);
    EXPECT_FALSE(screen);
    EXPECT_FALSE(popup);
    EXPECT_FALSE(host.system->CurrentScreenId());
    EXPECT_FALSE(host.system->IsCached("quit"));
    EXPECT_EQ(host.system->PopupOrder().Count(), 0);
    // Elements destroyed with their scene set go without closed events.
    EXPECT_TRUE(host.eventLog.lines.empty());
    EXPECT_FALSE(host.system->HoldsTemplate("ui/menu"));
    EXPECT_FALSE(host.system->HoldsTemplate("ui/popup"));
    EXPECT_EQ(host.system->ResourceUsageCount("ui/popup", "quit"), 0);
    EXPECT_NE(std::find(provider->unloads.begin(), provider->unloads.end(), "ui/popup"), provider->unloads.end());
}

}  // namespace
