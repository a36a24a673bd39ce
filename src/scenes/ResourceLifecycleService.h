/*
 * Lets callers preload, load, release and query resource sets by scene, and tells listeners how
 * far each set has come. StartAsync comes first: it loads the global set and then begins to follow
 * scene changes; Dispose ends both. Per-scene state lives in maps keyed by scene id, where a scope
 * stands for a set that is loading or loaded and _loadedScenes names only the complete ones.
 */
#pragma once
// Decides when the declared resources are held: the global set once at start for the life of the app,
// and each scene's set from before the scene is entered until after the next scene has loaded. Reports
// progress and answers the asset facility's atlas requests from the atlases it holds. Main thread only.

#include "engine/assets/SpriteAtlas.h"
#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "engine/core/Event.h"
#include "engine/di/Deps.h"
#include "engine/di/IAsyncStartable.h"
#include "scenes/GlobalResourceProfile.h"
#include "scenes/IResourceLifecycleService.h"
#include "scenes/IResourceManager.h"
#include "scenes/ISceneNavigator.h"
#include "scenes/ResourceScope.h"
#include "scenes/SceneResourceProfile.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZAV::Runtime::Services {

class ResourceLifecycleService final : public Engine::IAsyncStartable,
                                       public IResourceLifecycleService,
                                       public std::enable_shared_from_this<ResourceLifecycleService> {
public:
    using Inject = Engine::Deps<IResourceManager, ISceneNavigator, Engine::Optional<GlobalResourceProfile>,
                                Engine::Optional<SceneResourceProfile>, bool>;

    // Either profile may be null, which means that it declares nothing, and without a navigator no
    // scene changes are followed. Nothing is loaded or subscribed until StartAsync.
    ResourceLifecycleService(std::shared_ptr<IResourceManager> resourceManager,
                             std::shared_ptr<ISceneNavigator> sceneNavigator,
                             std::shared_ptr<GlobalResourceProfile> globalProfile = nullptr,
                             std::shared_ptr<SceneResourceProfile> sceneProfile = nullptr,
                             bool autoLoadSceneResources = true);
    ~ResourceLifecycleService() override;

    // Runs once; a call while it runs waits for the same start, a later one returns at once.
    Engine::Task<> StartAsync(Engine::CancellationToken cancellation) override;
    // Forwards to LoadSceneResourcesAsync, so a set preloaded here is not loaded again when its
    // scene is entered.
    Engine::Task<> PreloadSceneResourcesAsync(ESceneId sceneId, Engine::CancellationToken cancellation = {});
    Engine::Task<> LoadSceneResourcesAsync(ESceneId sceneId, Engine::CancellationToken cancellation = {});
    Engine::Task<> UnloadSceneResourcesAsync(ESceneId sceneId);

    bool HasDeclaredSceneResources(ESceneId sceneId) const;
    // Stays false while a load is running, and also for a scene that declares nothing; ask
    // HasDeclaredSceneResources before waiting for it.
    bool AreSceneResourcesLoaded(ESceneId sceneId) const { return _loadedScenes.count(sceneId) != 0; }
    // Gives 0 for a scene without a stored value, so a scene that was not requested and one whose
    // load has just begun look the same.
    float GetSceneResourceProgress(ESceneId sceneId) const;
    // Refers to a member that stays empty until the global load has read its profile.
    const Ids& GetGlobalResources() const override { return _lastGlobalResources; }
    const Ids& GetGlobalPrewarmResources() const override { return _lastGlobalPrewarmResources; }
    Ids GetLoadedSceneResources(ESceneId sceneId) const override;
    Ids GetScenePrewarmResources(ESceneId sceneId) const override;
    bool IsResourceDeclaredInGlobal(const ResourceId& id) const override;
    bool IsResourceDeclaredInScene(const ResourceId& id, ESceneId sceneId) const override;
    bool IsResourceDeclaredInAnyScene(const ResourceId& id) const override;
    std::optional<ESceneId> CurrentSceneId() const override;
    bool AreGlobalResourcesLoaded() const override { return _areGlobalResourcesLoaded; }
    float GlobalResourceProgress() const { return _globalResourceProgress; }

    // The id list is passed by reference and lasts for the call only; a listener that needs it
    // later must copy it.
    Engine::Event<ESceneId, const Ids&>& SceneResourcesReleasing() override { return _sceneResourcesReleasing; }
    Engine::Event<ESceneId, const Ids&>& SceneResourcesLoaded() override { return _sceneResourcesLoaded; }
    Engine::Event<ESceneId, float>& SceneResourcesProgressed() { return _sceneResourcesProgressed; }
    Engine::Event<float>& GlobalResourcesProgressed() { return _globalResourcesProgressed; }
    Engine::Event<>& GlobalResourcesLoaded() { return _globalResourcesLoaded; }
    // Raised last of the global events, with the ids to prewarm; the list is empty when nothing is
    // declared.
    Engine::Event<const Ids&>& GlobalResourcesReady() override { return _globalResourcesReady; }

    // Stops listening and releases every held set in the background.
    void Dispose();

    // Answers an atlas request from the atlases held (the later of two with one tag wins).
    void HandleAtlasRequested(const std::string& tag,
                              const std::function<void(std::shared_ptr<Engine::SpriteAtlas>)>& callback);

private:
    // Defined in the source file, so only code there can instantiate it.
    template <typename Entry>
    static void BuildUniqueList(const std::vector<Entry>& entries, Ids& unique, Ids& prewarm);
    Engine::Task<> RunStart(Engine::CancellationToken cancellation);
    Engine::Task<> LoadGlobalAsync(Engine::CancellationToken cancellation);
    void MarkGlobalResourcesLoaded(const Ids& prewarm);
    Engine::Task<> RunSceneLoad(ESceneId sceneId, Engine::CancellationToken cancellation);
    Engine::Task<> TryWarmupActiveSceneAsync(Engine::CancellationToken cancellation);
    void SetSceneProgress(ESceneId sceneId, float value);
    void Forget(ESceneId sceneId);
    void RegisterSpriteAtlas(const std::shared_ptr<IResourceHandle>& handle);
    void UnregisterSceneAtlases(ESceneId sceneId);
    void OnSceneLoaded(ESceneId sceneId);
    void OnSceneUnloaded(ESceneId sceneId);
    static Engine::Task<> LogException(Engine::Task<> task);

    std::shared_ptr<IResourceManager> _resourceManager;
    std::shared_ptr<GlobalResourceProfile> _globalProfile;
    std::shared_ptr<SceneResourceProfile> _sceneProfile;
    std::shared_ptr<ISceneNavigator> _sceneNavigator;
    bool _autoLoadSceneResources;
    ResourceScope _globalScope;
    // The scopes are shared so that a running load can still use and release its own after an
    // unload has removed it from the map.
    std::map<ESceneId, std::shared_ptr<ResourceScope>> _sceneScopes;
    // Ids without empties or duplicates, stored at the start of a load and erased together with
    // the scope.
    std::map<ESceneId, Ids> _sceneResourceMap;
    std::map<ESceneId, Ids> _scenePrewarmMap;
    // The last value reported for each scene, against which SetSceneProgress compares the next
    // one.
    std::map<ESceneId, float> _sceneProgress;
    std::set<ESceneId> _loadedScenes;
    // The load in flight per scene, so that a second request waits for it.
    std::map<ESceneId, Engine::Task<>> _sceneLoads;
    // Holds a strong reference to each atlas until it is unregistered, replaced under the same tag
    // or dropped by Dispose.
    std::unordered_map<std::string, std::shared_ptr<Engine::SpriteAtlas>> _atlasByTag;
    std::unordered_map<ResourceId, std::string> _atlasTagsById;
    Ids _lastGlobalResources;
    Ids _lastGlobalPrewarmResources;
    // Stays false until there was an asset loader to subscribe to, so later atlases do not
    // subscribe a second time.
    bool _atlasRequestHooked = false;
    Engine::Subscription _atlasRequestSubscription;
    Engine::Subscription _sceneLoadedSubscription;
    Engine::Subscription _sceneUnloadedSubscription;
    // Empty until the first StartAsync. Afterwards it keeps the task even when that has finished
    // or failed, so the start is not repeated.
    std::optional<Engine::Task<>> _start;

    Engine::Event<ESceneId, const Ids&> _sceneResourcesReleasing;
    Engine::Event<ESceneId, const Ids&> _sceneResourcesLoaded;
    Engine::Event<ESceneId, float> _sceneResourcesProgressed;
    Engine::Event<float> _globalResourcesProgressed;
    Engine::Event<> _globalResourcesLoaded;
    Engine::Event<const Ids&> _globalResourcesReady;
    bool _areGlobalResourcesLoaded = false;
    float _globalResourceProgress = 0.f;
    // Checked after waits by the start and the global load; scene loads notice a dispose by their
    // missing scope instead.
    bool _disposed = false;
};

}  // namespace ZAV::Runtime::Services
