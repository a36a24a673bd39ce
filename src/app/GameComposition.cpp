#include "app/GameComposition.h"

#include "config/AudioConfigSO.h"
#include "config/DiceLibrarySO.h"
#include "config/EconomyConfigSO.h"
#include "config/ProgressionConfigSO.h"
#include "core/composition/InGameSceneScope.h"
#include "core/composition/LoadingSceneScope.h"
#include "core/composition/MainMenuSceneScope.h"
#include "core/composition/ProjectScope.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/di/ContainerBuilder.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "feedback/audio/AudioManager.h"
#include "feedback/audio/AudioManagerTemplate.h"
#include "game_ui/TableTemplates.h"
#include "menus/MenuTemplates.h"
#include "save/config/PlayerDataSO.h"
#include "save/service/SaveSystemService.h"
#include "scenes/GlobalResourceProfile.h"
#include "scenes/KeyedSceneConfig.h"
#include "scenes/OnDemandResourceProfile.h"
#include "scenes/ResourceRegistry.h"
#include "scenes/SceneResourceProfile.h"
#include "services/analytics/AnalyticsEventMappingConfig.h"
#include "ui/ProfileAvatarLibrary.h"
#include "ui/UIConfig.h"
#include "ui/UIConfigIds.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <exception>
#include <fstream>
#include <map>
#include <string>
#include <thread>

namespace DiceGame {

namespace Core = ZAV::Runtime::Core;
namespace Services = ZAV::Runtime::Services;
namespace SaveSystem = ZAV::SaveSystem;

namespace {

constexpr Engine::Color kFelt = Engine::Color::Hex(0x0F5A3C);
constexpr Engine::Color kFeltEdge = Engine::Color::Hex(0x0A3F2A);

// A missing or unreadable file leaves its reference unassigned, which the root scope reports.
template <typename F>
auto Read(const std::filesystem::path& file, F make) -> decltype(make(nlohmann::json{})) {
    try {
        std::ifstream in(file);
        if (!in) {
            Engine::Log::Warning("[GameComposition] cannot open " + file.string());
            return nullptr;
        }
        return make(nlohmann::json::parse(in));
    } catch (const std::exception& e) {
        Engine::Log::Error("[GameComposition] cannot read " + file.string() + ": " + e.what());
        return nullptr;
    }
}

template <typename T>
std::shared_ptr<T> LoadConfig(const std::filesystem::path& file) {
    try {
        return std::make_shared<T>(T::Load(file));
    } catch (const std::exception& e) {
        Engine::Log::Error("[GameComposition] cannot read " + file.string() + ": " + e.what());
        return nullptr;
    }
}

std::shared_ptr<Services::UIConfig> MakeUIConfig() {
    auto config = std::make_shared<Services::UIConfig>();
    // Laid out at the reference portrait size and scaled to the window.
    config->_canvasSettings.AddScaler = true;
    config->_canvasSettings.ScaleMode = Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    config->_canvasSettings.ReferenceResolution = {1080.f, 1920.f};
    config->_canvasSettings.MatchWidthOrHeight = 0.5f;
    config->Screens.push_back({std::string(Services::UIConfigIds::Loading), "LoadingScreen", 0});
    config->Overlays.push_back(
        {std::string(Services::UIConfigIds::Matchmake), Core::MatchOverlayTemplateKeys::Matchmake, 0});
    config->Overlays.push_back(
        {std::string(Services::UIConfigIds::TutorialOverlay), Core::MatchOverlayTemplateKeys::Tutorial, 0});
    config->OnEnable();
    return config;
}

void AddSplash(const std::filesystem::path& assetFolder, Core::LoadingSceneBootstrapper& bootstrapper) {
    auto* splash = Engine::GameObject::Create("Splash");
    splash->AddComponent<Engine::RectTransform>();
    splash->AddComponent<Engine::Canvas>();
    splash->AddComponent<Engine::CanvasScaler>();
    auto* felt = Engine::GameObject::Create("Felt", splash);
    auto* rect = felt->AddComponent<Engine::RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    auto* image = felt->AddComponent<Engine::Image>();
    image->SetSprite(Engine::Sprite::FromSvgFile(assetFolder / "art" / "ui" / "felt.svg"));
    if (!image->GetSprite()) image->SetColor(kFelt);
    bootstrapper.SetSplashScreen(splash);
}

// The table's templates are built only when the in-game scene asks for them, so their art loads behind
// the first frames and the builders look it up when they run.
void RegisterTableTemplatesWithArt(Engine::AssetLoader& loader, Engine::TemplateRegistry& templates) {
    struct Art {
        std::map<std::string, std::shared_ptr<Engine::Sprite>> sprites;
        std::shared_ptr<const Engine::AnimatorController> hand;
    };
    auto art = std::make_shared<Art>();
    for (const auto& key : Core::TableTemplateArtKeys()) {
        loader.LoadAssetAsync<Engine::Sprite>(key).OnCompleted(
            [art, key](Engine::AssetHandle<Engine::Sprite> handle) { art->sprites[key] = handle.Result(); });
    }
    loader.LoadAssetAsync<Engine::AnimatorController>(Core::TUTORIAL_HAND_ANIMATOR_KEY)
        .OnCompleted([art](Engine::AssetHandle<Engine::AnimatorController> handle) { art->hand = handle.Result(); });
    Core::RegisterTableTemplates(
        templates,
        [art](const std::string& key) {
            auto it = art->sprites.find(key);
            return it == art->sprites.end() ? nullptr : it->second;
        },
        [art](const std::string&) { return art->hand; });
}

// The scope goes last: it finds its scene's components when it wakes.
template <typename Scope, typename Bootstrapper>
Bootstrapper* AddScopeAndBootstrapper() {
    auto* bootstrapper = Engine::GameObject::Create("SceneBootstrapper")->template AddComponent<Bootstrapper>();
    Engine::GameObject::Create("SceneScope")->template AddComponent<Scope>();
    return bootstrapper;
}
}  // namespace

Core::ProjectScopeReferences LoadProjectReferences(const std::filesystem::path& assetFolder) {
    const auto config = assetFolder / "config";
    Core::ProjectScopeReferences refs;
    refs.camera = [] {
        auto* eye = Engine::GameObject::Create("Camera");
        return eye->AddComponent<Engine::Camera>();
    };
    if (auto settings = SaveSystem::PlayerDataSO::Load(config / "PlayerDataSO.json")) {
        refs.saveSystemTemplate = [settings = *settings] {
            return Engine::GameObject::Create("SaveSystemService")
                ->AddComponent<SaveSystem::SaveSystemService>(settings);
        };
    }
    refs.audioManagerTemplate = [](Engine::ContainerBuilder& builder) {
        auto* audio = Services::Audio::InstantiateAudioManager(Services::Audio::AudioManagerTemplate().get());
        if (audio == nullptr) return;
        builder.RegisterComponent(audio).As<Services::IAudioManager>();
        builder.RegisterBuildCallback([audio](Engine::Resolver& resolver) { resolver.Inject(*audio); });
    };
    refs.audioConfig = LoadConfig<Core::AudioConfigSO>(config / "AudioConfigSO.json");
    refs.economyConfig = LoadConfig<Core::EconomyConfigSO>(config / "EconomyConfigSO.json");
    refs.progressionConfig = LoadConfig<Core::ProgressionConfigSO>(config / "ProgressionConfigSO.json");
    refs.diceLibrary = LoadConfig<Core::DiceLibrarySO>(config / "DiceLibrarySO.json");
    refs.uiRegistry = MakeUIConfig();
    refs.resourceRegistry = Read(config / "ResourceRegistry.json", &Services::ResourceRegistry::FromJson);
    refs.globalResourceProfile =
        Read(config / "GlobalResourceProfile.json", &Services::GlobalResourceProfile::FromJson);
    refs.sceneResourceProfile = Read(config / "SceneResourceProfile.json", &Services::SceneResourceProfile::FromJson);
    refs.onDemandResourceProfile =
        Read(config / "OnDemandResourceProfile.json", &Services::OnDemandResourceProfile::FromJson);
    refs.keyedSceneConfig = Read(config / "KeyedSceneConfig.json", &Services::KeyedSceneConfig::FromJson);
    refs.analyticsMappingConfig =
        LoadConfig<ZAV::ThirdParty::AnalyticsEventMappingConfig>(config / "AnalyticsEventMappingConfig.json");
    auto avatars = std::make_shared<Services::ProfileAvatarLibrary>();
    for (int i = 1; i <= 10; ++i) {
        const std::string name = std::string("avatar_") + (i < 10 ? "0" : "") + std::to_string(i);
        avatars->_avatars.push_back(Engine::Sprite::FromSvgFile(assetFolder / "art" / "avatars" / (name + ".svg")));
    }
    refs.profileAvatarLibrary = avatars;
    return refs;
}

GameComposition::GameComposition(Engine::Application& app, Engine::SceneManager& scenes) {
    app.SetClearColor(kFeltEdge);
    Core::UI::RegisterMenuTemplates(_templates, app.AssetFolder());
    _loader = std::make_unique<Engine::AssetLoader>(app, _templates, &scenes);
    // The root scope's services load their assets as they are made (the audio manager its clips), so the
    // catalogue is read first; it is one small file.
    auto catalogue = _loader->InitializeAsync();
    for (int i = 0; i < 2000 && !catalogue.IsDone(); ++i) {
        app.StepFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (catalogue.Status() != Engine::AsyncOperationStatus::Succeeded) {
        Engine::Log::Error("[GameComposition] The asset catalogue could not be read; assets will be missing.");
    }

    RegisterTableTemplatesWithArt(*_loader, _templates);

    const auto assets = app.AssetFolder();
    scenes.RegisterScene(LOADING_SCENE, [assets](Engine::Scene) {
        auto* bootstrapper = AddScopeAndBootstrapper<Core::LoadingSceneScope, Core::LoadingSceneBootstrapper>();
        AddSplash(assets, *bootstrapper);
    });
    scenes.RegisterScene(MAIN_MENU_SCENE, [](Engine::Scene) {
        AddScopeAndBootstrapper<Core::MainMenuSceneScope, Core::MainMenuSceneBootstrapper>();
    });
    // The table, its dice controller and the match overlays join this scene when they exist.
    scenes.RegisterScene(IN_GAME_SCENE, [](Engine::Scene) {
        AddScopeAndBootstrapper<Core::InGameSceneScope, Core::InGameSceneBootstrapper>();
    });
    scenes.SetBuildList({LOADING_SCENE, MAIN_MENU_SCENE, IN_GAME_SCENE});

    _root = Core::ProjectScope::Create(LoadProjectReferences(assets));
    scenes.LoadSceneImmediate(0);
}

GameComposition::~GameComposition() = default;

}  // namespace DiceGame
