/*
 * Composes the services that live for the whole run of the app. Create makes a persistent object
 * and hands it the references; Configure then registers analytics, services, UI, configs and game
 * states with the container. Most work here is only recorded: factories run when a service is
 * needed, and build callbacks run with a resolver to connect services to each other. The save
 * system and the camera are the exceptions, since both are made during registration. Most missing
 * references cost a log line and the feature that needs them, not the whole start-up.
 */
#include "core/composition/ProjectScope.h"

#include "config/AudioConfigSO.h"
#include "config/DiceLibrarySO.h"
#include "config/EconomyConfigSO.h"
#include "config/ProgressionConfigSO.h"
#include "core/composition/InGameSceneScope.h"
#include "core/save/ApplicationPauseHandler.h"
#include "core/save/InGameStateRepository.h"
#include "core/services/BalanceService.h"
#include "core/services/DiceService.h"
#include "core/services/GameStartContext.h"
#include "core/services/StoreGoldGrantService.h"
#include "core/states/EndGameState.h"
#include "core/states/GameStateMachineController.h"
#include "core/states/InGameState.h"
#include "core/states/InitializeState.h"
#include "core/states/LoginState.h"
#include "core/states/MainMenuState.h"
#include "engine/core/Log.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "events/EventBus.h"
#include "feedback/camera/CameraShakeService.h"
#include "save/records/MOXAppSettingsData.h"
#include "save/records/MOXInGameStateData.h"
#include "save/records/MOXPlayerDataData.h"
#include "save/records/MOXStatisticsData.h"
#include "save/records/SessionDataData.h"
#include "save/records/ShopData.h"
#include "save/service/SaveSystemService.h"
#include "scenes/GlobalResourceProfile.h"
#include "scenes/KeyedAssetResourceProvider.h"
#include "scenes/KeyedSceneConfig.h"
#include "scenes/ObjectPoolService.h"
#include "scenes/OnDemandResourceProfile.h"
#include "scenes/ResourceLifecycleService.h"
#include "scenes/ResourceManager.h"
#include "scenes/ResourceRegistry.h"
#include "scenes/SceneNavigator.h"
#include "scenes/SceneResolverProvider.h"
#include "scenes/SceneResourceProfile.h"
#include "scenes/SceneTransitionService.h"
#include "services/ads/NullAdsManager.h"
#include "services/analytics/AnalyticsRegistration.h"
#include "services/purchasing/IapEventBus.h"
#include "services/purchasing/Purchaser.h"
#include "ui/system/ProfileAvatarLibrary.h"
#include "ui/system/ProfileAvatarService.h"
#include "ui/system/UIConfig.h"
#include "ui/system/UIElementFactory.h"
#include "ui/system/UISystem.h"

#include <stdexcept>

namespace ZAV::Runtime::Core {

namespace {
using namespace ZAV::Runtime::Services;
using SaveSystem::SaveSystemService;
}  // namespace

namespace {
// The callbacks run while the save records are still loading; marking the free faces owned before that
// would read an empty list and be overwritten by the load, so the library waits for the records.
Engine::Task<> HandDiceLibraryOverAsync(std::shared_ptr<DiceService> dice, std::shared_ptr<const DiceLibrarySO> library,
                                        std::shared_ptr<SaveSystem::ISaveSystemService> save) {
    // Stays true when there is no save system or the records are already in; only a failed wait
    // makes it false.
    bool loaded = true;
    if (save && !save->IsAllDataLoaded()) {
        try {
            // The three pointers are parameters by value, so the coroutine keeps the services
            // alive while it is suspended here.
            co_await save->WaitUntilAllDataLoaded();
        } catch (const std::exception& failure) {
            // Free faces still count as owned; only writing them into a record that never loaded is skipped.
            loaded = false;
            Engine::Log::Error(std::string("[ProjectScope] Save records failed to load; free dice are not recorded: ") +
                               failure.what());
        }
    }
    // Reached after a failed load too, so the faces can be used while the flag tells the service
    // not to record them.
    dice->SetLibrary(std::move(library), loaded);
}
}  // namespace

ProjectScope* ProjectScope::Create(ProjectScopeReferences references) {
    Engine::SceneManager* manager = Engine::SceneManager::Current();
    if (manager == nullptr) throw std::logic_error("ProjectScope::Create needs a running scene manager");
    ProjectScope* scope = nullptr;
    {
        // Wakes (and so builds) when the build scope closes, with its references already set.
        Engine::SceneManager::BuildScope build(*manager);
        auto* object = Engine::GameObject::Create("ProjectScope");
        // The scope must survive the change from the loading scene to the first real one, because
        // scene code goes on using its services.
        object->DontDestroyOnLoad();
        scope = object->AddComponent<ProjectScope>();
        scope->SetReferences(std::move(references));
    }
    return scope;
}

// Build callbacks may resolve types registered in a later step, since they run only after all five
// steps. Code that runs directly in a step has no resolver to ask.
void ProjectScope::Configure(Engine::ContainerBuilder& builder) {
    RegisterAnalytics(builder);
    RegisterServices(builder);
    RegisterUI(builder);
    RegisterConfigs(builder);
    RegisterGameStates(builder);
}

void ProjectScope::RegisterAnalytics(Engine::ContainerBuilder& builder) {
    // The mapping service, the outside services, the UI context, the handlers and their start-ups.
    ThirdParty::RegisterAnalytics(builder, _refs.analyticsMappingConfig);
}

void ProjectScope::RegisterServices(Engine::ContainerBuilder& builder) {
    builder.Register<EventBus>().AsSelf();
    builder.Register<GameStartContext>().As<IGameStartContext>();
    builder.Register<BalanceService>().As<IBalanceService>();
    builder.Register<ObjectPoolService>().As<IObjectPoolService>();
    // The config may be null here; ValidateResourceSetup warns about that case further on.
    builder.Register<SceneNavigator>().WithParameter<KeyedSceneConfig>(_refs.keyedSceneConfig).As<ISceneNavigator>();
    builder.Register<SceneTransitionService>().As<ISceneTransitionService>();
    builder.Register<SceneResolverProvider>().AsSelf();
    builder
        .Register<UIElementFactory>([](Engine::Resolver& resolver) {
            // The factory keeps a shared pointer to the container itself, which works only because
            // the resolver is already owned by a shared pointer.
            return std::make_shared<UIElementFactory>(resolver.shared_from_this(),
                                                      resolver.TryResolve<SceneResolverProvider>());
        })
        .As<IUIElementFactory>();
    // The main camera and the UI layer roots it moves exist only once the UI set-up has run, so both are
    // looked up when the service is first asked for rather than now.
    builder
        .Register<Services::Animation::CameraShakeService>([](Engine::Resolver& resolver) {
            auto camera = resolver.TryResolve<Engine::Camera>();
            // Held weakly, so the shake service does not keep the UI system alive. Once the UI is
            // gone, the lambda below returns an empty list of targets.
            std::weak_ptr<IUISystem> ui = resolver.TryResolve<IUISystem>();
            // Prefers the registered camera and falls back to the engine's main one, which covers
            // a start without a camera reference.
            return std::make_shared<Services::Animation::CameraShakeService>(
                camera ? camera.get() : Engine::Camera::Main(), [ui] {
                    auto system = ui.lock();
                    return system ? system->ShakeTargets() : std::vector<Engine::Transform*>{};
                });
        })
        .As<Services::Animation::ICameraShakeService>();
    builder.RegisterComponentOnNewGameObject<ApplicationPauseHandler>("ApplicationPauseHandler")
        .As<IApplicationPauseHandler>()
        .AsSelf();

    RegisterSaveSystem(builder);

    RegisterPurchases(builder);

    // Missing audio is logged as an error, yet registration goes on with the services below.
    if (_refs.audioManagerTemplate) {
        _refs.audioManagerTemplate(builder);
    } else {
        Engine::Log::Error("[ProjectScope] AudioManager template reference is missing; audio will not be available.");
    }

    // The avatar and dice services are registered even without their libraries, so resolving them
    // works and only the content is absent.
    builder.RegisterEntryPoint<ProfileAvatarService>().AsSelf();
    if (_refs.profileAvatarLibrary) {
        builder.RegisterInstance(_refs.profileAvatarLibrary).AsSelf();
        // The lambda holds its own shared pointer to the library and does not depend on this
        // scope's references.
        builder.RegisterBuildCallback([library = _refs.profileAvatarLibrary](Engine::Resolver& resolver) {
            if (auto service = resolver.TryResolve<ProfileAvatarService>()) service->SetLibrary(library);
        });
    }
    builder.Register<DiceService>().As<IDiceService>();
    if (_refs.diceLibrary) {
        builder.RegisterInstance(_refs.diceLibrary).AsSelf();
        builder.RegisterBuildCallback([library = _refs.diceLibrary](Engine::Resolver& resolver) {
            // The service is registered under its interface only, so it is resolved that way and
            // cast to reach SetLibrary.
            if (auto dice = std::dynamic_pointer_cast<DiceService>(resolver.TryResolve<IDiceService>())) {
                // The container does not wait for this. Until the records have loaded or failed,
                // the dice service can be in use without its library.
                HandDiceLibraryOverAsync(std::move(dice), library,
                                         resolver.TryResolve<SaveSystem::ISaveSystemService>())
                    .Forget();
            }
        });
    }
    builder.Register<ZAV::ThirdParty::NullAdsManager>().As<ZAV::ThirdParty::IAdsManager>();

    // This return skips the rest of the method, so only registrations that need the resource
    // registry belong below it.
    if (!ValidateResourceSetup()) return;
    builder.RegisterInstance(_refs.resourceRegistry).AsSelf();
    builder.Register<KeyedAssetResourceProvider>()
        .WithParameter<ResourceRegistry>(_refs.resourceRegistry)
        .As<IResourceProvider>();
    builder.Register<ResourceManager>().As<IResourceManager>().AsSelf();
    // A missing profile is not registered, and TryResolve then gives null to whoever asks for it.
    if (_refs.globalResourceProfile) builder.RegisterInstance(_refs.globalResourceProfile).AsSelf();
    if (_refs.sceneResourceProfile) builder.RegisterInstance(_refs.sceneResourceProfile).AsSelf();
    if (_refs.onDemandResourceProfile) builder.RegisterInstance(_refs.onDemandResourceProfile).AsSelf();
    // AsSelf is needed besides the interface: the loading bootstrapper and the UI callback both
    // ask for the concrete type. The flag is matched by its type, bool.
    builder.RegisterEntryPoint<ResourceLifecycleService>()
        .WithParameter<bool>(_refs.autoLoadSceneResources)
        .As<IResourceLifecycleService>()
        .AsSelf();
}

void ProjectScope::RegisterPurchases(Engine::ContainerBuilder& builder) {
    using namespace ZAV::ThirdParty;
    // Leaves before the build callback below is added, so nothing tries to resolve a purchaser
    // that was never registered.
    if (!_refs.iapConfig) {
        Engine::Log::Warning("[ProjectScope] InAppPurchaseConfig reference is missing; IAP will not be initialized.");
        return;
    }
    builder
        .Register<IapEventBus>([](Engine::Resolver& resolver) {
            auto balance = resolver.TryResolve<IBalanceService>();
            // The balance is read on each call of the lambda, not when the bus is made, and counts
            // as 0 without a balance service.
            return std::make_shared<IapEventBus>(resolver.Resolve<IAnalyticsService>(),
                                                 [balance] { return balance ? balance->GetBalance() : 0; });
        })
        .As<IPurchaseEventBus>()
        .AsSelf();
    // The one owner of store gold, made with the purchaser so that it exists whether or not a shop page does.
    builder
        .Register<StoreGoldGrantService>([gold = _refs.storeGoldAmount](Engine::Resolver& resolver) {
            // The save service and the player record are null when RegisterSaveSystem gave up, so
            // both are passed on as optional. The gold amount was copied into the lambda at
            // registration.
            return std::make_shared<StoreGoldGrantService>(resolver.TryResolve<IBalanceService>(),
                                                           resolver.TryResolve<SaveSystem::ISaveSystemService>(),
                                                           resolver.TryResolve<SaveSystem::IMOXPlayerDataData>(), gold);
        })
        .As<IStoreGoldGrants>()
        .AsSelf();
    builder
        .Register<Purchaser>([config = _refs.iapConfig, link = _refs.storeLink](Engine::Resolver& resolver) {
            return std::make_shared<Purchaser>(config, resolver.Resolve<IapEventBus>(), link);
        })
        .AsSelf();
    builder.RegisterBuildCallback([](Engine::Resolver& resolver) {
        auto purchaser = resolver.Resolve<Purchaser>();
        // The fulfiller is set before Initialize, so a purchase reported during start-up already
        // has an owner for its gold.
        purchaser->SetFulfiller(resolver.Resolve<StoreGoldGrantService>());
        purchaser->Initialize();
    });
}

void ProjectScope::RegisterSaveSystem(Engine::ContainerBuilder& builder) {
    if (!_refs.saveSystemTemplate) {
        Engine::Log::Warning(
            "[ProjectScope] SaveSystemService template/reference is missing. Save system will not be initialized.");
        return;
    }
    // Making it starts loading every record at once, on a background task, before the container is built.
    SaveSystemService* service = _refs.saveSystemTemplate();
    // The template can be present and still return nothing; both cases leave the records and the
    // repository unregistered.
    if (service == nullptr) {
        Engine::Log::Warning(
            "[ProjectScope] SaveSystemService template/reference is missing. Save system will not be initialized.");
        return;
    }
    service->GetGameObject().SetName("SaveSystemService");
    // Records are shared by all scenes, so their owner must not go away with the loading scene.
    service->GetGameObject().DontDestroyOnLoad();
    builder.RegisterComponent(service).As<SaveSystem::ISaveSystemService>().AsSelf();

    // Each record is registered only if the service has one. Its instance is available at once,
    // while its contents may still be loading, so readers must first wait for
    // WaitUntilAllDataLoaded.
    if (auto& record = service->MOXPlayerDataSaveData())
        builder.RegisterInstance(record).As<SaveSystem::IMOXPlayerDataData>();
    if (auto& record = service->SessionSaveData()) builder.RegisterInstance(record).As<SaveSystem::ISessionDataData>();
    if (auto& record = service->MOXAppSettingsSaveData()) {
        builder.RegisterInstance(record).As<SaveSystem::IMOXAppSettingsData>();
    }
    if (auto& record = service->MOXStatisticsSaveData()) {
        builder.RegisterInstance(record).As<SaveSystem::IMOXStatisticsData>();
    }
    if (auto& record = service->ShopData()) builder.RegisterInstance(record).As<SaveSystem::IShopData>();
    if (auto& record = service->MOXInGameStateSaveData()) {
        builder.RegisterInstance(record).As<SaveSystem::IMOXInGameStateData>();
    }
    // Registered only together with the save service. Without it the loading bootstrapper finds no
    // repository and takes that as no saved match.
    builder.Register<InGameStateRepository>().As<IInGameStateRepository>();
}

// Only a missing registry gives false. Missing profiles or a missing scene config are warned about
// and still give true, so the caller checks each profile again before registering it.
bool ProjectScope::ValidateResourceSetup() {
    if (!_refs.resourceRegistry) {
        Engine::Log::Error(
            "[ProjectScope] ResourceRegistry reference is missing. Resource lifecycle services will not be "
            "registered.");
        return false;
    }
    if (!_refs.globalResourceProfile) {
        Engine::Log::Warning(
            "[ProjectScope] GlobalResourceProfile is not assigned. No global resources will be preloaded.");
    }
    if (!_refs.sceneResourceProfile) {
        Engine::Log::Warning(
            "[ProjectScope] SceneResourceProfile is not assigned. Scene-scoped resources will not be preloaded.");
    }
    if (!_refs.keyedSceneConfig) {
        Engine::Log::Warning(
            "[ProjectScope] KeyedSceneConfig is not assigned. SceneNavigator will rely on build settings only.");
    }
    if (!_refs.onDemandResourceProfile) {
        Engine::Log::Warning(
            "[ProjectScope] OnDemandResourceProfile is not assigned; UI resources will not be managed.");
    }
    return true;
}

void ProjectScope::RegisterUI(Engine::ContainerBuilder& builder) {
    if (_refs.uiRegistry) {
        builder.RegisterInstance(_refs.uiRegistry).AsSelf();
    } else {
        Engine::Log::Warning("[ProjectScope] UIConfig reference is missing.");
    }
    // The camera is made here, during registration, because the container needs the finished
    // instance. An empty function and a null result are treated alike.
    Engine::Camera* camera = _refs.camera ? _refs.camera() : nullptr;
    if (camera != nullptr) {
        camera->GetGameObject().SetName("Main Camera");
        camera->GetGameObject().SetTag("MainCamera");
        builder.RegisterComponent(camera).AsSelf();
    } else {
        Engine::Log::Warning("[ProjectScope] Camera reference is missing.");
    }
    builder.RegisterComponentOnNewGameObject<UISystem>("UISystem").As<IUISystem>();

    // Set-up waits for the built container, as it joins parts registered in different steps.
    // Without a config or a camera it stops early, and the UI system stays registered but is not
    // initialized.
    builder.RegisterBuildCallback([](Engine::Resolver& resolver) {
        auto config = resolver.TryResolve<UIConfig>();
        if (!config) {
            Engine::Log::Warning("[ProjectScope] UIConfig is not registered; UISystem configuration skipped.");
            return;
        }
        auto uiCamera = resolver.TryResolve<Engine::Camera>();
        if (!uiCamera) {
            Engine::Log::Warning("[ProjectScope] Camera is not registered; UISystem configuration skipped.");
            return;
        }
        // The UI system receives this camera as a raw pointer below, so the camera must survive
        // scene changes.
        uiCamera->GetGameObject().DontDestroyOnLoad();
        auto uiSystem = resolver.Resolve<IUISystem>();
        auto factory = resolver.Resolve<IUIElementFactory>();
        // The resource set-up goes through the concrete class and comes before Initialize, so the
        // system has its resource sources when it starts.
        if (auto system = std::dynamic_pointer_cast<UISystem>(uiSystem)) {
            // All three can be null, for example when ValidateResourceSetup returned false and
            // their registrations were skipped.
            system->ConfigureResources(resolver.TryResolve<IResourceManager>(),
                                       resolver.TryResolve<OnDemandResourceProfile>(),
                                       resolver.TryResolve<ResourceLifecycleService>());
        }
        uiSystem->Initialize(config, uiCamera.get(), factory);
    });
}

// Each config is registered as the shared instance from the references, so all users read the same
// object. A missing one is left out with a warning and no default takes its place, so users have
// to cope with its absence.
void ProjectScope::RegisterConfigs(Engine::ContainerBuilder& builder) {
    if (_refs.audioConfig) {
        builder.RegisterInstance(_refs.audioConfig).AsSelf();
    } else {
        Engine::Log::Warning("[ProjectScope] AudioConfigSO reference is missing.");
    }
    if (_refs.economyConfig) {
        builder.RegisterInstance(_refs.economyConfig).AsSelf();
    } else {
        Engine::Log::Warning("[ProjectScope] EconomyConfigSO reference is missing.");
    }
    if (_refs.progressionConfig) {
        builder.RegisterInstance(_refs.progressionConfig).AsSelf();
    } else {
        Engine::Log::Warning("[ProjectScope] ProgressionConfigSO reference is missing.");
    }
}

void ProjectScope::RegisterGameStates(Engine::ContainerBuilder& builder) {
    // Every state goes in under BaseState and under its own type, so states can be reached as a
    // group or one at a time. A new state needs both registrations to match the others.
    builder.Register<InitializeState>().As<BaseState>().AsSelf();
    builder.Register<LoginState>().As<BaseState>().AsSelf();
    builder.Register<MainMenuState>().As<BaseState>().AsSelf();
    // Also registered as a receiver of the in-game scene's context, the same interface that the
    // in-game bootstrapper implements, because this state works with services that exist only in
    // that scene's scope.
    builder.Register<InGameState>().As<BaseState>().As<ISceneContextReceiver<InGameSceneScope>>().AsSelf();
    builder.Register<EndGameState>().As<BaseState>().AsSelf();
    // Not started by the container: the loading bootstrapper starts the machine.
    builder.RegisterEntryPoint<GameStateMachineController>().As<IGameStateMachineController>().AsSelf();
}

}  // namespace ZAV::Runtime::Core
