#pragma once
// The root scope of the run: registers every app-wide service, configuration asset and game state once,
// before the first scene scope is built. Each reference may be missing; a missing one is reported and the
// registrations that need it are skipped, the rest of the composition goes on.

#include "engine/di/ContainerBuilder.h"
#include "engine/di/LifetimeScope.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Engine {
class Camera;
}

namespace ZAV::SaveSystem {
class SaveSystemService;
}

namespace Engine {
class IStoreLink;
}

namespace ZAV::ThirdParty {
struct AnalyticsEventMappingConfig;
class InAppPurchaseConfig;
}  // namespace ZAV::ThirdParty

namespace ZAV::Runtime::Core {
struct AudioConfigSO;
struct EconomyConfigSO;
struct ProgressionConfigSO;
class DiceLibrarySO;
}  // namespace ZAV::Runtime::Core

namespace ZAV::Runtime::Services {
class UIConfig;
class ResourceRegistry;
class OnDemandResourceProfile;
class GlobalResourceProfile;
class SceneResourceProfile;
class KeyedSceneConfig;
class ProfileAvatarLibrary;
}  // namespace ZAV::Runtime::Services

namespace ZAV::Runtime::Core {

// What the root scope is made from. Templates are functions that make a new instance in the current scene.
struct ProjectScopeReferences {
    std::function<Engine::Camera*()> camera;
    // Its creation starts loading every save record.
    std::function<SaveSystem::SaveSystemService*()> saveSystemTemplate;
    // Registers the audio manager made from its template under IAudioManager, plus the build callback that
    // injects it. Missing until the audio manager exists.
    std::function<void(Engine::ContainerBuilder&)> audioManagerTemplate;
    std::shared_ptr<AudioConfigSO> audioConfig;
    std::shared_ptr<EconomyConfigSO> economyConfig;
    std::shared_ptr<ProgressionConfigSO> progressionConfig;
    std::shared_ptr<Services::UIConfig> uiRegistry;
    std::shared_ptr<Services::ResourceRegistry> resourceRegistry;
    std::shared_ptr<Services::OnDemandResourceProfile> onDemandResourceProfile;
    std::shared_ptr<Services::GlobalResourceProfile> globalResourceProfile;
    std::shared_ptr<Services::SceneResourceProfile> sceneResourceProfile;
    bool autoLoadSceneResources = true;
    std::shared_ptr<Services::KeyedSceneConfig> keyedSceneConfig;
    std::shared_ptr<Services::ProfileAvatarLibrary> profileAvatarLibrary;
    std::shared_ptr<DiceLibrarySO> diceLibrary;
    std::shared_ptr<ThirdParty::AnalyticsEventMappingConfig> analyticsMappingConfig;
    // The products sold through the store; without it neither the purchaser nor its event bus exists.
    std::shared_ptr<ThirdParty::InAppPurchaseConfig> iapConfig;
    // The store the purchaser links to; none: the local store of the live application.
    std::shared_ptr<Engine::IStoreLink> storeLink;
    // The gold of a store product, as the shop catalogue names it (none for a product it does not name).
    // Without it store orders stay pending rather than being granted without their gold.
    std::function<std::optional<int64_t>(const std::string& productId)> storeGoldAmount;
};

class ProjectScope final : public Engine::LifetimeScope {
public:
    // Set before the scope is built (the component is made with building on wake switched off).
    void SetReferences(ProjectScopeReferences references) { _refs = std::move(references); }

    // Makes the root scope on a new object that survives scene loads, and builds it.
    static ProjectScope* Create(ProjectScopeReferences references);

protected:
    void Configure(Engine::ContainerBuilder& builder) override;

private:
    void RegisterAnalytics(Engine::ContainerBuilder& builder);
    void RegisterServices(Engine::ContainerBuilder& builder);
    void RegisterSaveSystem(Engine::ContainerBuilder& builder);
    // The purchase event bus, the store-gold owner and the purchaser, with the build callback that
    // initialises the store.
    void RegisterPurchases(Engine::ContainerBuilder& builder);
    bool ValidateResourceSetup();
    void RegisterUI(Engine::ContainerBuilder& builder);
    void RegisterConfigs(Engine::ContainerBuilder& builder);
    void RegisterGameStates(Engine::ContainerBuilder& builder);

    ProjectScopeReferences _refs;
};

}  // namespace ZAV::Runtime::Core
