/*
 * Puts the game together on top of the engine: it registers the object templates, reads the asset
 * catalogue, describes the three scenes, creates the root scope and loads the first scene.
 * Configuration files become shared objects that the templates, the root scope and the store's
 * checkout use together. The table's art loads in a coroutine while the loading scene is up,
 * filling a map that the template lookups read later. The in-game scene is held back until that
 * coroutine ends. The constructor's order matters, since the catalogue must precede the root scope
 * and the root scope must precede the first scene.
 */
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
#include "engine/core/Log.h"
#include "engine/di/ContainerBuilder.h"
#include "engine/outside/LocalStore.h"
#include "engine/render/Sprite.h"
#include "engine/runtime/Application.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "feedback/audio/AudioManager.h"
#include "feedback/audio/AudioManagerTemplate.h"
#include "game_ui/DiceTray.h"
#include "game_ui/EndGameTemplate.h"
#include "game_ui/TableTemplates.h"
#include "game_ui/dice/DiceController.h"
#include "game_ui/dice/DiceTemplate.h"
#include "localization/LocalizationManager.h"
#include "menus/MenuTemplates.h"
#include "menus/ShopTemplates.h"
#include "menus/shop/CheckoutDialog.h"
#include "menus/shop/PriceLabel.h"
#include "menus/shop/ShopConfigSO.h"
#include "save/config/PlayerDataSO.h"
#include "save/service/SaveSystemService.h"
#include "scenes/GlobalResourceProfile.h"
#include "scenes/KeyedSceneConfig.h"
#include "scenes/OnDemandResourceProfile.h"
#include "scenes/ResourceRegistry.h"
#include "scenes/SceneResourceProfile.h"
#include "services/analytics/AnalyticsEventMappingConfig.h"
#include "services/purchasing/InAppPurchaseConfig.h"
#include "ui/system/IUISystem.h"
#include "ui/system/ProfileAvatarLibrary.h"
#include "ui/system/UIConfig.h"
#include "ui/system/UIConfigIds.h"
#include "widgets/WidgetTemplates.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <exception>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>

namespace DiceGame {

namespace Core = ZAV::Runtime::Core;
namespace Services = ZAV::Runtime::Services;
namespace SaveSystem = ZAV::SaveSystem;
namespace GameUI = ZAV::Runtime::GameUI;

namespace {

// Stands in for the felt picture on the splash when the picture can't be read; the darker edge
// colour below is what the application clears the window to.
constexpr Engine::Color kFelt = Engine::Color::Hex(0x0F5A3C);
constexpr Engine::Color kFeltEdge = Engine::Color::Hex(0x0A3F2A);

// A missing or unreadable file leaves its reference unassigned, which the root scope reports.
template <typename F>
auto Read(const std::filesystem::path& file, F make) -> decltype(make(nlohmann::json{})) {
    // `make` must return a type that nullptr converts to, as both failures return it. A file that
    // can't be opened is a warning; malformed JSON or an exception from `make` is an error.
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

// For types that open and check their own file in a static Load. A standard exception from it ends
// here as a log line and a null pointer, so one bad file doesn't keep the others from loading.
template <typename T>
std::shared_ptr<T> LoadConfig(const std::filesystem::path& file) {
    try {
        return std::make_shared<T>(T::Load(file));
    } catch (const std::exception& e) {
        Engine::Log::Error("[GameComposition] cannot read " + file.string() + ": " + e.what());
        return nullptr;
    }
}

// Lists every screen, popup and overlay with its id, its template key and its draw order. The
// orders form one ladder across the three lists, shared with the dice canvas at 1: matchmaking at
// 0 stays under the dice, the tutorial at 5 over them, checkout at 30 over the shop's messages at
// 20, and the coins at 100 over the rest. Check a new entry against all of them, not just its own
// list.
std::shared_ptr<Services::UIConfig> MakeUIConfig() {
    auto config = std::make_shared<Services::UIConfig>();
    // Laid out at the reference portrait size and scaled to fit the window whole, whatever its shape: the
    // felt fills the rest.
    config->_canvasSettings.AddScaler = true;
    config->_canvasSettings.ScaleMode = Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    config->_canvasSettings.ReferenceResolution = {1080.f, 1920.f};
    // The tighter side sets the scale. A 540x960 window gives 0.5; in a 1920x1080 window the
    // height decides, 1080 / 1920 = 0.5625, and the reference area takes about 608 pixels of the
    // width.
    config->_canvasSettings.ScreenMatchMode = Engine::CanvasScaler::ScreenMatchMode::Expand;
    config->Screens.push_back({std::string(Services::UIConfigIds::Loading), "LoadingScreen", 0});
    config->Screens.push_back({std::string(Services::UIConfigIds::MainMenu), "MainMenuScreen", 0});
    config->Popups.push_back({std::string(Services::UIConfigIds::Settings), "SettingsPopup", 10});
    config->Popups.push_back({std::string(Services::UIConfigIds::Profile), "ProfilePopup", 10});
    // The table's effects and popup draw above the dice (order 1), which draw above the table.
    config->Screens.push_back({std::string(Services::UIConfigIds::InGame), "InGameScreen", 0});
    config->Overlays.push_back({std::string(Services::UIConfigIds::BustedAnimOverlay), "BustedOverlay", 10});
    config->Overlays.push_back({std::string(Services::UIConfigIds::ScoreCommitOverlay), "ScoreCommitOverlay", 10});
    // Matchmaking under the dice, which roll over it; the coach over the dice, under the turn effects
    // and the quit popup (which the tutorial match can still open).
    config->Overlays.push_back({std::string(Services::UIConfigIds::Matchmake), "MatchmakeOverlay", 0});
    config->Overlays.push_back({std::string(Services::UIConfigIds::TutorialOverlay), "TutorialOverlay", 5});
    config->Popups.push_back({std::string(Services::UIConfigIds::Quit), "QuitPopup", 20});
    // Coins fly over every other overlay, into widgets on screens and overlays alike.
    config->Overlays.push_back({std::string(Services::UIConfigIds::MoneyEarnOverlay), "MoneyEarnOverlay", 100});
    config->Overlays.push_back({std::string(Services::UIConfigIds::EndGame), "EndGameOverlay", 50});
    config->Overlays.push_back({std::string(Services::UIConfigIds::Shop), "ShopOverlay", 10});
    // The shop's messages and its checkout stand over the shop overlay.
    config->Overlays.push_back({std::string(Services::UIConfigIds::ShopInfoOverlay), "ShopInfoOverlay", 20});
    config->Popups.push_back({std::string(Services::UIConfigIds::InsufficientFunds), "InsufficientFundsPopup", 10});
    config->Popups.push_back({std::string(Services::UIConfigIds::Checkout), "CheckoutPopup", 30});
    // Called by hand once the lists are filled; add new entries above this line so that they are
    // there when it runs.
    config->OnEnable();
    return config;
}

// Builds the picture shown while the loading scene works and hands it to the bootstrapper. It is
// made straight from a file, without the asset loader or the template registry.
void AddSplash(const std::filesystem::path& assetFolder, Core::LoadingSceneBootstrapper& bootstrapper) {
    auto* splash = Engine::GameObject::Create("Splash");
    splash->AddComponent<Engine::RectTransform>();
    splash->AddComponent<Engine::Canvas>();
    splash->AddComponent<Engine::CanvasScaler>();
    auto* felt = Engine::GameObject::Create("Felt", splash);
    auto* rect = felt->AddComponent<Engine::RectTransform>();
    // Anchors at opposite corners with no extra size stretch the felt over its whole parent,
    // whatever the window's shape.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    auto* image = felt->AddComponent<Engine::Image>();
    image->SetSprite(Engine::Sprite::FromSvgFile(assetFolder / "art" / "ui" / "felt.svg"));
    if (!image->GetSprite()) image->SetColor(kFelt);
    bootstrapper.SetSplashScreen(splash);
}

// Art by catalogue key ("art/ui/coin" is art/ui/coin.svg), read once per key for the templates.
Core::Kit::SpriteLookup ArtFromFiles(const std::filesystem::path& assetFolder) {
    // The cache is held through a shared pointer, so every copy of the returned function reads and
    // fills the same map.
    auto cache = std::make_shared<std::map<std::string, std::shared_ptr<Engine::Sprite>>>();
    return [assetFolder, cache](const std::string& key) {
        // The key goes in before the file is read, and whatever the read gives is kept. A picture
        // that came back null is therefore not tried again.
        auto [it, added] = cache->try_emplace(key);
        if (added) it->second = Engine::Sprite::FromSvgFile(assetFolder / (key + ".svg"));
        return it->second;
    };
}

// The table's two dice on a canvas of their own over the screen's tray, shared by the table and the
// matchmaking overlay; null (logged) when the template has not finished loading.
GameUI::DiceController* AddDice(const Engine::TemplateRegistry& templates) {
    // The template is registered at the end of LoadTableAsync, so this finds it only after that
    // coroutine has run through.
    auto dice = templates.Find(GameUI::DICE_TEMPLATE_KEY);
    if (!dice) {
        Engine::Log::Warning("[GameComposition] The dice are not loaded yet; the table has no dice.");
        return nullptr;
    }
    auto* holder = Engine::GameObject::Create("DiceCanvas");
    holder->AddComponent<Engine::RectTransform>();
    // Order 1 lies between the table screen at 0 and the tutorial at 5 in MakeUIConfig; keep it
    // there if either changes.
    holder->AddComponent<Engine::Canvas>()->SetSortingOrder(1);
    auto* scaler = holder->AddComponent<Engine::CanvasScaler>();
    scaler->SetUiScaleMode(Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    // Scaled and placed as the screens' reference area is, so the dice sit on the tray in any window.
    const Engine::Vector2 reference{1080.f, 1920.f};
    scaler->SetReferenceResolution(reference);
    scaler->SetMatchMode(Engine::CanvasScaler::ScreenMatchMode::Expand);
    auto* object = dice->Instantiate(holder);
    auto* rect = object->GetComponent<Engine::RectTransform>();
    rect->SetAnchorMin({0.5f, 0.5f});
    rect->SetAnchorMax({0.5f, 0.5f});
    // The anchor is the centre of the canvas, while DiceTrayY is measured from an edge of the
    // 1920-high reference area. Adding half the height moves the origin: a tray at -960 would land
    // on 0, the exact middle.
    rect->SetAnchoredPosition({0.f, Core::DiceTrayY + reference.y / 2.f});
    return object->GetComponent<GameUI::DiceController>();
}

// Stops touching the loader and the registry once the composition is gone (a quit during the loads).
Engine::Task<> LoadTableAsync(Engine::AssetLoader& loader, Engine::TemplateRegistry& templates,
                              std::shared_ptr<std::map<std::string, std::shared_ptr<Engine::Sprite>>> art,
                              std::shared_ptr<std::shared_ptr<const Engine::AnimatorController>> hand,
                              Engine::LifetimeToken life) {
    // `art` and `hand` are shared pointers taken by value, so the coroutine keeps them alive
    // itself. `loader` and `templates` are plain references into the composition, so `life` must
    // be tested after each co_await before either is used again. A new await needs the same test.
    auto handAnimator = co_await loader.LoadAssetAsync<Engine::AnimatorController>(Core::TUTORIAL_HAND_ANIMATOR_KEY);
    if (!life) co_return;
    *hand = handAnimator;
    // The pictures load one after another. A key whose load gave nothing is left out of the map,
    // and the table's lookup then answers null for it.
    for (const auto& key : Core::TableTemplateArtKeys()) {
        auto sprite = co_await loader.LoadAssetAsync<Engine::Sprite>(key);
        if (!life) co_return;
        if (sprite) (*art)[key] = sprite;
    }
    GameUI::DiceTemplateAssets dice;
    dice.animator = co_await loader.LoadAssetAsync<Engine::AnimatorController>("animation/dice/DiceAnimator");
    if (!life) co_return;
    dice.defaultTexture = co_await loader.LoadAssetAsync<Engine::Sprite>("dice/classic_texture");
    if (!life) co_return;
    // Comes last because AddDice takes the presence of this template as the sign that the dice can
    // be made.
    GameUI::RegisterDiceTemplate(templates, std::move(dice));
}

// The scope goes last: it finds its scene's components when it wakes.
template <typename Scope, typename Bootstrapper>
Bootstrapper* AddScopeAndBootstrapper() {
    // The bootstrapper is returned so that the scene can finish setting it up; the loading scene
    // gives it the splash.
    auto* bootstrapper = Engine::GameObject::Create("SceneBootstrapper")->template AddComponent<Bootstrapper>();
    Engine::GameObject::Create("SceneScope")->template AddComponent<Scope>();
    return bootstrapper;
}
}  // namespace

// The gold of a store pack is the shop catalogue's.
std::optional<int64_t> GoldOf(const Core::UI::Shop::ShopConfigSO& catalog, const std::string& productId) {
    // A linear search in which the first item with the id wins. An id that is not among the gold
    // items gives no value, which callers must tell apart from an amount of zero.
    for (const auto& item : catalog.GoldItems()) {
        if (item.ProductId == productId) return item.GoldAmount;
    }
    return std::nullopt;
}

// Gathers what the root scope is built from. Some references are loaded here and stay null when
// their file fails; others are functions that the scope calls when it wants the object, so no
// camera, save service or audio manager exists yet when this returns.
Core::ProjectScopeReferences LoadProjectReferences(const std::filesystem::path& assetFolder,
                                                   std::shared_ptr<Core::UI::Shop::ShopConfigSO> shopCatalog,
                                                   std::shared_ptr<ZAV::ThirdParty::InAppPurchaseConfig> iapConfig) {
    const auto config = assetFolder / "config";
    Core::ProjectScopeReferences refs;
    refs.camera = [] {
        auto* eye = Engine::GameObject::Create("Camera");
        return eye->AddComponent<Engine::Camera>();
    };
    // Without readable settings the template stays unset. The settings are copied into the
    // function because it runs after this local variable is gone.
    if (auto settings = SaveSystem::PlayerDataSO::Load(config / "PlayerDataSO.json")) {
        refs.saveSystemTemplate = [settings = *settings] {
            return Engine::GameObject::Create("SaveSystemService")
                ->AddComponent<SaveSystem::SaveSystemService>(settings);
        };
    }
    // The audio manager is made outside the container, so its dependencies are not filled in by
    // construction. The build callback injects them once the resolver exists. If no instance could
    // be made, nothing is registered.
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
    // Numbers are padded to two digits: avatar_01 to avatar_09, then avatar_10. Each result is
    // pushed whether or not it holds a picture, so avatar_03 stays at index 2 even when another
    // file is absent.
    auto avatars = std::make_shared<Services::ProfileAvatarLibrary>();
    for (int i = 1; i <= 10; ++i) {
        const std::string name = std::string("avatar_") + (i < 10 ? "0" : "") + std::to_string(i);
        avatars->_avatars.push_back(Engine::Sprite::FromSvgFile(assetFolder / "art" / "avatars" / (name + ".svg")));
    }
    refs.profileAvatarLibrary = avatars;
    refs.iapConfig = std::move(iapConfig);
    // The function shares ownership of the catalogue, so it remains valid after the constructor's
    // own pointer is gone. With no catalogue it is left unset.
    if (shopCatalog) {
        refs.storeGoldAmount = [shopCatalog](const std::string& productId) { return GoldOf(*shopCatalog, productId); };
    }
    return refs;
}

GameComposition::GameComposition(Engine::Application& app, Engine::SceneManager& scenes) {
    app.SetClearColor(kFeltEdge);
    // The tutorial's hand animation, loaded with the table's art.
    auto hand = std::make_shared<std::shared_ptr<const Engine::AnimatorController>>();
    // The templates are registered before their art exists, so both lookups read shared storage at
    // the time of the call. `hand` is a pointer to a pointer for that reason: the outer one is
    // captured now, and LoadTableAsync fills the inner one later. Until then either lookup gives
    // null.
    Core::RegisterTableTemplates(
        _templates,
        [art = _tableArt](const std::string& key) {
            auto found = art->find(key);
            return found == art->end() ? nullptr : found->second;
        },
        [hand](const std::string&) { return *hand; });
    // One cache for every template set's pictures, and each config read once.
    const auto files = ArtFromFiles(app.AssetFolder());
    // Null when its file can't be read. The same object then serves the menu and shop templates,
    // the root scope and the checkout's labels, so they agree on what each pack holds.
    const auto shopCatalog =
        LoadConfig<Core::UI::Shop::ShopConfigSO>(app.AssetFolder() / "config" / "ShopCatalog.json");
    const auto iapConfig =
        LoadConfig<ZAV::ThirdParty::InAppPurchaseConfig>(app.AssetFolder() / "config" / "InAppPurchaseConfig.json");
    Core::UI::RegisterMenuTemplates(_templates, app.AssetFolder(), Core::UI::ShopTemplateData{shopCatalog, iapConfig});
    Core::RegisterWidgetTemplates(_templates, files);
    Core::RegisterEndGameTemplates(_templates, files);
    {
        // The dice library names its menu pictures by catalogue key, under art/.
        auto art = [files](const std::string& key) { return files(key.rfind("dice/", 0) == 0 ? "art/" + key : key); };
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: "dice/x" is read as "art/dice/x", while "art/ui/coin" goes through unchanged.
        Core::UI::RegisterShopTemplates(_templates, art, {shopCatalog, iapConfig});
    }
    _loader = std::make_unique<Engine::AssetLoader>(app, _templates, &scenes);
    // The root scope's services load their assets as they are made (the audio manager its clips), so the
    // catalogue is read first; it is one small file.
    auto catalogue = _loader->InitializeAsync();
    // The constructor holds the thread, so it steps the application's frames itself while the load
    // runs. The wait is bounded: 2000 rounds with a sleep of one millisecond each, so at least two
    // seconds before giving up.
    for (int i = 0; i < 2000 && !catalogue.IsDone(); ++i) {
        app.StepFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Also true when the wait ran out with the load still going. Start-up carries on either way,
    // with only the log to tell.
    if (catalogue.Status() != Engine::AsyncOperationStatus::Succeeded) {
        Engine::Log::Error("[GameComposition] The asset catalogue could not be read; assets will be missing.");
    }

    const auto assets = app.AssetFolder();
    // The function runs when the scene loads, after this constructor's locals may be gone, so it
    // holds its own copy of the asset folder.
    scenes.RegisterScene(LOADING_SCENE, [assets](Engine::Scene) {
        auto* bootstrapper = AddScopeAndBootstrapper<Core::LoadingSceneScope, Core::LoadingSceneBootstrapper>();
        AddSplash(assets, *bootstrapper);
    });
    scenes.RegisterScene(MAIN_MENU_SCENE, [](Engine::Scene) {
        AddScopeAndBootstrapper<Core::MainMenuSceneScope, Core::MainMenuSceneBootstrapper>();
    });
    // The in-game scene places its dice and the table draws its art the moment they are made: its load
    // waits until they have loaded, while the loading scene is already up.
    _tableLoading = LoadTableAsync(*_loader, _templates, _tableArt, hand, _lifetime.Token());
    // The last argument is the gate the scene manager asks before the scene may load. It reports
    // completion and not success, so art that failed to load doesn't block the scene. Both
    // functions capture `this`, so the composition has to outlive their use.
    scenes.RegisterScene(
        IN_GAME_SCENE,
        [this](Engine::Scene) {
            auto* dice = AddDice(_templates);
            Engine::GameObject::Create("SceneBootstrapper")->AddComponent<Core::InGameSceneBootstrapper>();
            // Told about the dice before it wakes and builds.
            auto* scopeObject = Engine::GameObject::Create("SceneScope");
            // An inactive object puts off the scope's waking until SetActive(true) below, which
            // leaves room to configure it first. Adding the component to an active object would
            // wake it too early.
            scopeObject->SetActive(false);
            auto* scope = scopeObject->AddComponent<Core::InGameSceneScope>();
            // The pointer serves only as a test here; the container looks the controller up in the
            // hierarchy itself. When the dice are absent nothing is registered, since that lookup
            // would have nothing to find.
            if (dice) {
                scope->SetDiceController([](Engine::ContainerBuilder& builder) {
                    builder.RegisterComponentInHierarchy<GameUI::DiceController>().AsSelf();
                });
            }
            scopeObject->SetActive(true);
        },
        [this] { return _tableLoading.IsCompleted(); });
    // Positions in this list are the scene indices, so index 0, loaded at the end of the
    // constructor, is the loading scene.
    scenes.SetBuildList({LOADING_SCENE, MAIN_MENU_SCENE, IN_GAME_SCENE});

    auto refs = LoadProjectReferences(assets, shopCatalog, iapConfig);
    // The store is used twice: the root scope receives it as its store link, and the checkout
    // decider is attached to it afterwards. `refs` is moved away on creating the scope, so set
    // every reference before that.
    auto store = Engine::LocalStore::Open(app.DataFolder(), assets);
    refs.storeLink = store;
    _root = Core::ProjectScope::Create(std::move(refs));
    // The store's checkout is the game's own dialog, shown by the root scope's UI system.
    store->SetCheckoutDecider(std::make_shared<Core::UI::Displays::Popups::CheckoutDialogDecider>(
        [root = Engine::Ref<Core::ProjectScope>(_root)]() -> std::shared_ptr<Services::IUISystem> {
            // Looked up at each checkout rather than captured once: the reference gives null when
            // the scope no longer exists, and the dialog then gets no UI system instead of a
            // dangling one.
            auto* scope = root.Get();
            return scope ? scope->GetResolver().TryResolve<Services::IUISystem>() : nullptr;
        },
        [shopCatalog](const std::string& productId) {
            // The label falls back in steps. With no catalogue, or for a product that isn't a gold
            // pack, it is the product id; if the localized text has no "{0}", it is the bare
            // amount. Otherwise the three characters of the slot are replaced, so "{0} gold" with
            // "500" reads "500 gold".
            const auto gold = shopCatalog ? GoldOf(*shopCatalog, productId) : std::nullopt;
            if (!gold) return productId;
            const std::string amount =
                Core::UI::Shop::FormatAmount(*gold, ZAV::Localization::LocalizationManager::CurrentTextInfo());
            std::string text = ZAV::Localization::LocalizationManager::GetLocalizedText("ui_checkout_gold");
            const size_t slot = text.find("{0}");
            return slot == std::string::npos ? amount : text.replace(slot, 3, amount);
        }));
    // Done last, when the scenes, the root scope and the checkout are all in place for whatever
    // the first scene asks of them.
    scenes.LoadSceneImmediate(0);
}

GameComposition::~GameComposition() {
    // This runs before the members are destroyed. If the table is still loading, LoadTableAsync
    // sees the ended token when it next resumes and returns without touching the loader or the
    // registry.
    _lifetime.End();
}

}  // namespace DiceGame
