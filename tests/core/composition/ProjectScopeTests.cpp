/*
 * Builds the game's root scope from a set of references and checks what its container then offers.
 * EverythingAssigned supplies a full set; a test blanks or replaces single members, passes the set
 * to ProjectScope::Create, and resolves services or reads the captured log. The cases cover a
 * complete build, the order of states and build callbacks, missing references, a store order left
 * pending, and free dice across restarts. Each scope is created while a SceneHost is alive, and
 * the cases that wait for saving or the store step that host frame by frame.
 */
#include "config/AudioConfigSO.h"
#include "config/DiceLibrarySO.h"
#include "config/EconomyConfigSO.h"
#include "config/ProgressionConfigSO.h"
#include "core/composition/InGameSceneScope.h"
#include "core/composition/ProjectScope.h"
#include "core/save/InGameStateRepository.h"
#include "core/services/IBalanceService.h"
#include "core/services/IDiceService.h"
#include "core/services/IStoreGoldGrants.h"
#include "core/states/EndGameState.h"
#include "core/states/GameStateMachineController.h"
#include "core/states/InGameState.h"
#include "core/states/InitializeState.h"
#include "core/states/LoginState.h"
#include "core/states/MainMenuState.h"
#include "engine/core/Log.h"
#include "engine/device/FileSystem.h"
#include "engine/outside/LocalStore.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "feedback/IAudioManager.h"
#include "feedback/camera/ICameraShakeService.h"
#include "save/records/IMOXAppSettingsData.h"
#include "save/records/IMOXInGameStateData.h"
#include "save/records/IMOXPlayerDataData.h"
#include "save/records/IMOXStatisticsData.h"
#include "save/records/ISessionDataData.h"
#include "save/records/IShopData.h"
#include "save/service/SaveSystemService.h"
#include "scenes/GlobalResourceProfile.h"
#include "scenes/KeyedSceneConfig.h"
#include "scenes/OnDemandResourceProfile.h"
#include "scenes/ResourceLifecycleService.h"
#include "scenes/ResourceManager.h"
#include "scenes/ResourceRegistry.h"
#include "scenes/SceneResourceProfile.h"
#include "services/IAnalyticsService.h"
#include "services/ads/IAdsManager.h"
#include "services/analytics/AnalyticsEventMappingConfig.h"
#include "services/purchasing/IapEventBus.h"
#include "services/purchasing/InAppPurchaseConfig.h"
#include "services/purchasing/Purchaser.h"
#include "support/RecordingAudio.h"
#include "support/SaveServiceHost.h"
#include "support/SceneHost.h"
#include "ui/system/IUISystem.h"
#include "ui/system/ProfileAvatarLibrary.h"
#include "ui/system/ProfileAvatarService.h"
#include "ui/system/UIConfig.h"
#include "ui/system/UISystem.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <typeindex>
#include <vector>

namespace {

using namespace ZAV::Runtime::Core;
using namespace ZAV::Runtime::Services;
using Engine::LogKind;

// Gives each reference a small valid value, so a test only has to change the member it is about.
// The audio entry keeps a reference to order, so the caller's vector must outlive the building of
// the scope.
ProjectScopeReferences EverythingAssigned(std::vector<std::string>& order) {
    ProjectScopeReferences refs;
    // The camera and save entries are functions: no game object exists until the scope calls them.
    refs.camera = [] { return Engine::GameObject::Create("CameraTemplate")->AddComponent<Engine::Camera>(); };
    refs.saveSystemTemplate = [] {
        // With false the save service does not load its records at start. Tests that need the
        // records replace this function with one that passes true.
        return Engine::GameObject::Create("SaveTemplate")
            ->AddComponent<ZAV::SaveSystem::SaveSystemService>(TestSupport::SaveSettings(false));
    };
    refs.audioManagerTemplate = [&order](Engine::ContainerBuilder& builder) {
        builder.RegisterInstance(std::make_shared<TestSupport::RecordingAudio>()).As<IAudioManager>();
        // Probes the callback order from inside the audio callback: "purchaser" is noted only if
        // the purchaser is already initialised by then. If the audio callback ran first, the list
        // would hold "audio" alone.
        builder.RegisterBuildCallback([&order](Engine::Resolver& resolver) {
            auto purchaser = resolver.TryResolve<ZAV::ThirdParty::Purchaser>();
            if (purchaser && purchaser->IsInitialized()) order.push_back("purchaser");
            order.push_back("audio");
        });
    };
    refs.audioConfig = std::make_shared<AudioConfigSO>();
    refs.economyConfig = std::make_shared<EconomyConfigSO>();
    refs.progressionConfig = std::make_shared<ProgressionConfigSO>();
    refs.uiRegistry = std::make_shared<UIConfig>();
    // The registry and profiles are valid but empty, so the resource services are registered with
    // nothing to load.
    refs.resourceRegistry = ResourceRegistry::FromJson(nlohmann::json::parse(R"({"_entries": []})"));
    refs.globalResourceProfile = GlobalResourceProfile::FromJson(nlohmann::json::parse(R"({"_resources": []})"));
    refs.sceneResourceProfile = SceneResourceProfile::FromJson(nlohmann::json::object());
    refs.onDemandResourceProfile = OnDemandResourceProfile::FromJson(nlohmann::json::parse(R"({"_elements": []})"));
    refs.keyedSceneConfig = KeyedSceneConfig::FromJson(nlohmann::json::object());
    refs.profileAvatarLibrary = std::make_shared<ProfileAvatarLibrary>();
    refs.diceLibrary = std::make_shared<DiceLibrarySO>();
    refs.analyticsMappingConfig = std::make_shared<ZAV::ThirdParty::AnalyticsEventMappingConfig>();
    // The product id is the one that the pending order test writes into its order file and offers
    // in its store.
    refs.iapConfig =
        std::make_shared<ZAV::ThirdParty::InAppPurchaseConfig>(std::vector<ZAV::ThirdParty::InAppPurchaseItem>{
            {"gold_pack_small", Engine::StoreProductKind::Consumable, "Pouch of Gold"}});
    // Every product is worth 100 gold, which is the balance the pending order test expects after
    // one grant.
    refs.storeGoldAmount = [](const std::string&) { return std::optional<int64_t>(100); };
    return refs;
}

// The composition's own lines of a kind (the services it makes report their own matters).
std::vector<std::string> Own(const Engine::LogCapture& log, LogKind kind) {
    std::vector<std::string> own;
    for (auto& line : log.Messages(kind)) {
        // A backward search from position 0 can match only at the start, so a line that merely
        // mentions the prefix further on is left out.
        if (line.rfind("[ProjectScope]", 0) == 0) own.push_back(line);
    }
    return own;
}

TEST(ProjectScope, WithEverythingAssignedResolvesTheAppServicesAndLogsAnalyticsOnce) {
    TestSupport::SceneHost host;
    Engine::LogCapture log;
    std::vector<std::string> order;
    ProjectScope* scope = ProjectScope::Create(EverythingAssigned(order));
    // Stops the test here if the build failed, since everything below goes through the resolver.
    ASSERT_TRUE(scope->IsBuilt());
    auto& resolver = scope->GetResolver();

    // TryResolve gives null for a service that is not registered, so each gap shows up as its own
    // failed check and the rest still run.
    EXPECT_NE(resolver.TryResolve<IGameStateMachineController>(), nullptr);
    EXPECT_NE(resolver.TryResolve<IUISystem>(), nullptr);
    EXPECT_NE(resolver.TryResolve<ZAV::SaveSystem::ISaveSystemService>(), nullptr);
    EXPECT_NE(resolver.TryResolve<ZAV::SaveSystem::IMOXPlayerDataData>(), nullptr);
    EXPECT_NE(resolver.TryResolve<ZAV::SaveSystem::ISessionDataData>(), nullptr);
    EXPECT_NE(resolver.TryResolve<ZAV::SaveSystem::IMOXAppSettingsData>(), nullptr);
    EXPECT_NE(resolver.TryResolve<ZAV::SaveSystem::IMOXStatisticsData>(), nullptr);
    EXPECT_NE(resolver.TryResolve<ZAV::SaveSystem::IShopData>(), nullptr);
    EXPECT_NE(resolver.TryResolve<ZAV::SaveSystem::IMOXInGameStateData>(), nullptr);
    EXPECT_NE(resolver.TryResolve<IInGameStateRepository>(), nullptr);
    EXPECT_NE(resolver.TryResolve<IAudioManager>(), nullptr);
    EXPECT_NE(resolver.TryResolve<IDiceService>(), nullptr);
    EXPECT_NE(resolver.TryResolve<IBalanceService>(), nullptr);
    EXPECT_NE(resolver.TryResolve<IResourceManager>(), nullptr);
    EXPECT_NE(resolver.TryResolve<ResourceLifecycleService>(), nullptr);
    EXPECT_NE(resolver.TryResolve<ZAV::ThirdParty::IAnalyticsService>(), nullptr);
    EXPECT_NE(resolver.TryResolve<ZAV::ThirdParty::IAdsManager>(), nullptr);
    // The purchaser, its event bus and the store-gold owner; the store is being set up.
    auto purchaser = resolver.TryResolve<ZAV::ThirdParty::Purchaser>();
    ASSERT_NE(purchaser, nullptr);
    EXPECT_TRUE(purchaser->IsInitialized());
    // The interface and the concrete class must lead to the same bus; with two instances, an event
    // raised on one would not reach listeners on the other.
    EXPECT_EQ(resolver.TryResolve<ZAV::ThirdParty::IPurchaseEventBus>(),
              std::static_pointer_cast<ZAV::ThirdParty::IPurchaseEventBus>(
                  resolver.TryResolve<ZAV::ThirdParty::IapEventBus>()));
    EXPECT_NE(resolver.TryResolve<IStoreGoldGrants>(), nullptr);
    auto shake = resolver.TryResolve<ZAV::Runtime::Services::Animation::ICameraShakeService>();
    ASSERT_NE(shake, nullptr);

    auto* camera = resolver.Resolve<Engine::Camera>().get();
    // The factory names its object "CameraTemplate", so the name and tag seen here come from the
    // scope and not from the reference.
    EXPECT_EQ(camera->GetGameObject().Name(), "Main Camera");
    EXPECT_EQ(camera->GetGameObject().Tag(), "MainCamera");
    // The root appears once the UI set-up has run, so a null here would mean that the system was
    // registered but not configured.
    EXPECT_NE(std::dynamic_pointer_cast<UISystem>(resolver.Resolve<IUISystem>())->Root(), nullptr);

    size_t analytics = 0;
    // The comparison adds 1 for an exact match and 0 otherwise, which counts the line and so
    // catches a second registration.
    for (const auto& line : log.Messages(LogKind::Log))
        analytics += line == "[ProjectScope] Analytics and Firebase services registered";
    EXPECT_EQ(analytics, 1u);
    // Errors and warnings are limited to the scope's own lines, while an exception logged by any
    // service fails the test.
    EXPECT_TRUE(Own(log, LogKind::Error).empty());
    EXPECT_EQ(log.Count(LogKind::Exception), 0u);
    EXPECT_TRUE(Own(log, LogKind::Warning).empty());
}

// No shop page exists at start: the root scope alone grants an order an earlier run left pending.
TEST(ProjectScope, AnOrderLeftPendingByAnEarlierRunIsGrantedAtStartWithoutAnyPage) {
    TestSupport::SceneHost host;
    const auto folder = host.App().DataFolder();
    // The file has to be in place before the scope is created, because the order must look like
    // one left by an earlier run.
    ASSERT_TRUE(Engine::WriteFileAtomically(
        folder / Engine::LocalStore::PENDING_ORDERS_FILE,
        std::string_view(R"({"version":1,"orders":[{"id":"local-1","cart":[{"product":"gold_pack_small"}]}]})")));
    std::vector<std::string> order;
    auto refs = EverythingAssigned(order);
    // This case needs the records, so the save service is one that loads them at start.
    refs.saveSystemTemplate = [] {
        return Engine::GameObject::Create("SaveTemplate")
            ->AddComponent<ZAV::SaveSystem::SaveSystemService>(TestSupport::SaveSettings(true));
    };
    Engine::LocalStoreSettings store;
    // The store has to offer the same product id as the pending order and the IAP config, so that
    // the order can be matched to its gold.
    store.Products = {{"gold_pack_small", Engine::StoreProductKind::Consumable, "$0.99", "USD", 0.99, true}};
    refs.storeLink = std::make_shared<Engine::LocalStore>(folder, store);
    auto& resolver = ProjectScope::Create(std::move(refs))->GetResolver();
    auto balance = resolver.Resolve<IBalanceService>();
    // The grant takes an unknown number of frames, so the wait is bounded by time: after 60
    // seconds the loop ends and the checks below fail instead of the test hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // A new LocalStore is opened on the folder in each pass, so the loop watches the stored orders
    // and not the state of the store that the scope is using.
    while (Engine::LocalStore(folder).PendingOrders().size() == 1 && std::chrono::steady_clock::now() < deadline) {
        host.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Exactly one grant of 100: a balance of 0 would mean the order was dropped, and 200 that it
    // was paid twice.
    EXPECT_EQ(balance->GetBalance(), 100);
    EXPECT_TRUE(Engine::LocalStore(folder).PendingOrders().empty());
}

TEST(ProjectScope, TheGameStatesResolveInTheMachinesOrder) {
    TestSupport::SceneHost host;
    std::vector<std::string> order;
    auto& resolver = ProjectScope::Create(EverythingAssigned(order))->GetResolver();
    std::vector<std::type_index> states;
    // Taking typeid of the dereferenced pointer gives the class of the object itself, so the list
    // compares concrete states in the order the container returns them.
    for (auto& state : resolver.ResolveAll<BaseState>()) states.emplace_back(typeid(*state));
    EXPECT_EQ(states, (std::vector<std::type_index>{typeid(InitializeState), typeid(LoginState), typeid(MainMenuState),
                                                    typeid(InGameState), typeid(EndGameState)}));
    // The In-Game state is also the in-game scene's receiver, one instance behind both keys.
    auto receivers = resolver.ResolveAll<ISceneContextReceiver<InGameSceneScope>>();
    // Needed before the index below; a second receiver would also mean that the scene context goes
    // to more than one object.
    ASSERT_EQ(receivers.size(), 1u);
    // The receiver is seen through another base class, so it is cast to InGameState first to make
    // the two addresses comparable.
    EXPECT_EQ(dynamic_cast<InGameState*>(receivers[0].get()), resolver.Resolve<InGameState>().get());
}

TEST(ProjectScope, BuildCallbacksRunInRegistrationOrderBeforeTheEntryPoints) {
    TestSupport::SceneHost host;
    std::vector<std::string> order;
    auto refs = EverythingAssigned(order);
    // One avatar so the library's hand-over is visible on the service.
    refs.profileAvatarLibrary->_avatars.push_back(nullptr);
    auto& resolver = ProjectScope::Create(std::move(refs))->GetResolver();
    // The purchaser's (registered first) and the audio's ran in that order, the avatar library reached its
    // service, and the UI set-up ran last.
    EXPECT_EQ(order, (std::vector<std::string>{"purchaser", "audio"}));
    EXPECT_EQ(resolver.Resolve<ProfileAvatarService>()->Avatars().size(), 1u);
    EXPECT_NE(resolver.Resolve<IUISystem>()->Root(), nullptr);
    // No frame has been stepped since Create, so the lifecycle service must have started and
    // finished with its empty global profile during the build.
    EXPECT_TRUE(resolver.Resolve<ResourceLifecycleService>()->AreGlobalResourcesLoaded());
}

TEST(ProjectScope, WithoutTheResourceRegistryNoResourceServiceExistsAndTheUIStillStarts) {
    TestSupport::SceneHost host;
    Engine::LogCapture log;
    std::vector<std::string> order;
    auto refs = EverythingAssigned(order);
    // The on-demand profile stays assigned on purpose: the check below that it cannot be resolved
    // shows that the registry decides for the whole group.
    refs.resourceRegistry = nullptr;
    refs.globalResourceProfile = nullptr;
    refs.sceneResourceProfile = nullptr;
    auto& resolver = ProjectScope::Create(std::move(refs))->GetResolver();

    EXPECT_EQ(resolver.TryResolve<ResourceRegistry>(), nullptr);
    EXPECT_EQ(resolver.TryResolve<IResourceProvider>(), nullptr);
    EXPECT_EQ(resolver.TryResolve<IResourceManager>(), nullptr);
    EXPECT_EQ(resolver.TryResolve<GlobalResourceProfile>(), nullptr);
    EXPECT_EQ(resolver.TryResolve<OnDemandResourceProfile>(), nullptr);
    EXPECT_EQ(resolver.TryResolve<ResourceLifecycleService>(), nullptr);
    // Comparing the full list proves that this is the scope's only error, with no follow-up error
    // for a service that depended on the registry.
    EXPECT_EQ(Own(log, LogKind::Error),
              std::vector<std::string>{"[ProjectScope] ResourceRegistry reference is missing. Resource lifecycle "
                                       "services will not be registered."});
    // The two profiles set to null above must not bring warnings of their own, since the missing
    // registry already accounts for them.
    EXPECT_FALSE(log.ContainsSubstring(LogKind::Warning, "ResourceProfile is not assigned"));
    EXPECT_NE(resolver.Resolve<IUISystem>()->Root(), nullptr);
}

TEST(ProjectScope, MissingReferencesAreReportedAndTheirRegistrationsSkipped) {
    TestSupport::SceneHost host;
    Engine::LogCapture log;
    // The empty braces leave every reference at its default, so this one build goes through the
    // missing case of each of them.
    auto& resolver = ProjectScope::Create({})->GetResolver();

    // One missing reference can remove several services: without the save template there is no
    // save service, and neither the player record nor the in-game repository can be resolved.
    EXPECT_EQ(resolver.TryResolve<ZAV::SaveSystem::ISaveSystemService>(), nullptr);
    EXPECT_EQ(resolver.TryResolve<ZAV::SaveSystem::IMOXPlayerDataData>(), nullptr);
    EXPECT_EQ(resolver.TryResolve<IInGameStateRepository>(), nullptr);
    EXPECT_EQ(resolver.TryResolve<IAudioManager>(), nullptr);
    EXPECT_EQ(resolver.TryResolve<ZAV::ThirdParty::Purchaser>(), nullptr);
    EXPECT_EQ(resolver.TryResolve<ZAV::ThirdParty::IPurchaseEventBus>(), nullptr);
    EXPECT_EQ(resolver.TryResolve<IStoreGoldGrants>(), nullptr);
    // The services that need nothing assigned are still there.
    EXPECT_NE(resolver.TryResolve<IGameStateMachineController>(), nullptr);
    EXPECT_NE(resolver.TryResolve<IBalanceService>(), nullptr);
    // Registered even without a UIConfig, but left unconfigured, as the last warning in the list
    // below says.
    EXPECT_NE(resolver.TryResolve<IUISystem>(), nullptr);

    // These lines must match in full, whereas the two checks after the loop look only for a part
    // of the message.
    for (const char* warning :
         {"[ProjectScope] UIConfig reference is missing.", "[ProjectScope] Camera reference is missing.",
          "[ProjectScope] AudioConfigSO reference is missing.", "[ProjectScope] EconomyConfigSO reference is missing.",
          "[ProjectScope] ProgressionConfigSO reference is missing.",
          "[ProjectScope] InAppPurchaseConfig reference is missing; IAP will not be initialized.",
          "[ProjectScope] UIConfig is not registered; UISystem configuration skipped."}) {
        EXPECT_TRUE(log.Contains(LogKind::Warning, warning)) << warning;
    }
    EXPECT_TRUE(log.ContainsSubstring(LogKind::Warning, "Save system will not be initialized"));
    EXPECT_TRUE(log.ContainsSubstring(LogKind::Error, "AudioManager template reference is missing"));
}

}  // namespace

namespace {

// One start of the game on `folder`: the root scope over a save service that loads at start, as the game's
// does, with a library whose faces 0 and 2 are free. Gives the owned list once the records are in.
std::optional<std::vector<int32_t>> OwnedDiceAfterStart(const std::filesystem::path& folder, bool saveBeforeQuit) {
    // The host works on the caller's folder, so what is saved there survives it. Its destruction
    // at the end of this function plays the part of quitting the game.
    TestSupport::SceneHost host(TestSupport::SaveHostOptions(folder));
    auto pumpUntil = [&](const std::function<bool()>& done) {
        // Each pass steps one frame and sleeps at least 1 ms, which gives background work about 20
        // seconds or more before the wait is given up.
        for (int frame = 0; frame < 20000 && !done(); ++frame) {
            host.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asks once more after the loop, since the loop also ends when the frames run out. The
        // failure is not fatal, so the function still returns a list to compare.
        EXPECT_TRUE(done()) << "timed out waiting for the save service";
    };
    std::vector<std::string> order;
    auto refs = EverythingAssigned(order);
    refs.saveSystemTemplate = [] {
        return Engine::GameObject::Create("SaveTemplate")
            ->AddComponent<ZAV::SaveSystem::SaveSystemService>(TestSupport::SaveSettings(true));
    };
    // Prices 0, 100, 0 and 500 make faces 0 and 2 free. They are not neighbours, so a rule that
    // took only the first face or a leading run would be noticed.
    refs.diceLibrary = std::make_shared<DiceLibrarySO>(
        std::vector<DiceInfo>{{"m0", "t0", 0}, {"m1", "t1", 100}, {"m2", "t2", 0}, {"m3", "t3", 500}});
    auto& resolver = ProjectScope::Create(std::move(refs))->GetResolver();
    auto save = resolver.Resolve<ZAV::SaveSystem::ISaveSystemService>();
    auto player = resolver.Resolve<ZAV::SaveSystem::IMOXPlayerDataData>();
    pumpUntil([&] { return save->IsAllDataLoaded(); });
    // The extra frames let work that was waiting for the records run, so that the free faces are
    // in the player's record before it is read.
    host.Step(2);
    // Read before the optional save, so the result shows what the start itself produced.
    auto owned = player->GetPurchasedDiceIndices();
    if (saveBeforeQuit) {
        // Saving returns a task that is still to be finished; the host has to keep stepping until
        // then, or the run would end before the next one can rely on the saved list.
        auto saving = save->SaveAllData(false);
        pumpUntil([&] { return saving.IsCompleted(); });
        EXPECT_TRUE(saving.GetResult());
    }
    return owned;
}

}  // namespace

TEST(ProjectScope, FreeDiceAreOwnedOnceTheRecordsAreLoadedOnAFreshFolderAndAfterRestarts) {
    TestSupport::TempFolder folder;
    // Declared outside the loop, so the check at the end covers the errors of all three starts.
    Engine::LogCapture log;
    // A start without a save in between, then one that saves, then one that reads the saved list.
    for (bool saveBeforeQuit : {false, true, false}) {
        // The exact list also catches duplicates: in the third run the saved list already holds 0
        // and 2, and adding the free faces blindly would give 0, 2, 0, 2.
        EXPECT_EQ(OwnedDiceAfterStart(folder.Path(), saveBeforeQuit), (std::vector<int32_t>{0, 2}));
    }
    for (const auto& line : log.Messages(LogKind::Error)) {
        // Handing out the free faces before the records are in would log this message, so its
        // absence shows that each start waited for the load.
        EXPECT_EQ(line.find("PurchasedDiceIndices is not loaded yet"), std::string::npos) << line;
    }
}
