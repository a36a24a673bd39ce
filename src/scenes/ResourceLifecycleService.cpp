/*
 * Start loads the global set one id at a time, then subscribes to the navigator, then loads the
 * current scene's set. Each scene load puts a fresh scope under its scene id and fills it. That
 * map entry also marks ownership: an unload or a dispose removes it, and a load that no longer
 * finds its own scope gives back what it holds. Loaded and progress events are raised after the
 * state they announce has been stored.
 */
#include "scenes/ResourceLifecycleService.h"

#include "engine/assets/AssetLoader.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "scenes/ProgressMath.h"
#include "scenes/SceneNameHelper.h"

#include <fmt/format.h>

#include <algorithm>

namespace ZAV::Runtime::Services {

namespace {
// The scenes that IsResourceDeclaredInAnyScene looks through; a scene id not listed here is not
// searched.
constexpr ESceneId ALL_IDS[] = {ESceneId::LOADING, ESceneId::MAIN_MENU, ESceneId::IN_GAME};
constexpr const char* GLOBAL_TAG = "Global";

// Waits for a task, whatever its outcome.
Engine::Task<> Settle(Engine::Task<> task) {
    // The error ends here: a second caller waiting for a load does not get that load's exception,
    // and a failing release cannot hide the error that led to it.
    try {
        co_await task;
    } catch (...) {
    }
}

// The final release at the end of the app: every scene set, then the global set.
Engine::Task<> ReleaseEverything(std::vector<std::shared_ptr<ResourceScope>> scenes, ResourceScope global,
                                 std::shared_ptr<IResourceManager> manager) {
    // The arguments are held by value, so this can go on after the service is destroyed. The
    // scopes go back one after another, not in parallel.
    for (auto& scope : scenes) co_await scope->ReleaseAsync(*manager);
    co_await global.ReleaseAsync(*manager);
}
}  // namespace

ResourceLifecycleService::ResourceLifecycleService(std::shared_ptr<IResourceManager> resourceManager,
                                                   std::shared_ptr<ISceneNavigator> sceneNavigator,
                                                   std::shared_ptr<GlobalResourceProfile> globalProfile,
                                                   std::shared_ptr<SceneResourceProfile> sceneProfile,
                                                   bool autoLoadSceneResources)
    : _resourceManager(std::move(resourceManager)),
      _globalProfile(std::move(globalProfile)),
      _sceneProfile(std::move(sceneProfile)),
      _sceneNavigator(std::move(sceneNavigator)),
      _autoLoadSceneResources(autoLoadSceneResources) {}

ResourceLifecycleService::~ResourceLifecycleService() {
    // No shared pointer to the service can be had any more at this point, so the release that
    // Dispose starts uses only what was moved into it.
    Dispose();
}

// Keeps the first row of each id, in declared order, and that row also decides about prewarming.
// Rows a (no prewarm), empty, b (prewarm), a (prewarm) give unique a, b and prewarm b.
template <typename Entry>
void ResourceLifecycleService::BuildUniqueList(const std::vector<Entry>& entries, Ids& unique, Ids& prewarm) {
    for (const auto& entry : entries) {
        if (entry.ResourceId.IsEmpty()) continue;
        if (std::find(unique.begin(), unique.end(), entry.ResourceId) != unique.end()) continue;
        unique.push_back(entry.ResourceId);
        if (entry.Prewarm) prewarm.push_back(entry.ResourceId);
    }
}

Engine::Task<> ResourceLifecycleService::StartAsync(Engine::CancellationToken cancellation) {
    // The first call's token governs the start; the token of a later call is not looked at.
    if (!_start) _start = RunStart(cancellation);
    return *_start;
}

Engine::Task<> ResourceLifecycleService::RunStart(Engine::CancellationToken cancellation) {
    // Keeps the service alive across the waits below, since members are used after them. The lock
    // yields null when no shared pointer owns the service, and then nothing extends its life.
    auto self = weak_from_this().lock();
    co_await LoadGlobalAsync(cancellation);
    // Dispose may have run during the wait; subscribing now would start listening again after it
    // had stopped.
    if (_disposed) co_return;
    if (_sceneNavigator) {
        // The listeners capture a bare this and so rely on Dispose, which the destructor also
        // calls, to reset both subscriptions.
        _sceneLoadedSubscription = _sceneNavigator->SceneLoaded().Subscribe([this](ESceneId id) { OnSceneLoaded(id); });
        _sceneUnloadedSubscription =
            _sceneNavigator->SceneUnloaded().Subscribe([this](ESceneId id) { OnSceneUnloaded(id); });
    }
    if (!_autoLoadSceneResources) co_return;
    // Scene events raised before the subscription were missed, so the scene that is already
    // current is loaded here. If the navigator names none, the engine's active scene is tried.
    if (auto current = CurrentSceneId())
        co_await LoadSceneResourcesAsync(*current, cancellation);
    else
        co_await TryWarmupActiveSceneAsync(cancellation);
}

// Holds what it acquires in _globalScope. Unlike a scene load it undoes nothing on failure: an id
// that throws a standard exception or yields no handle is passed over, and the set still counts as
// loaded at the end.
Engine::Task<> ResourceLifecycleService::LoadGlobalAsync(Engine::CancellationToken cancellation) {
    auto self = weak_from_this().lock();
    if (!_globalProfile || !_globalProfile->Resources() || _globalProfile->Resources()->empty()) {
        // With nothing declared the set counts as loaded at once, and the events still fire for
        // those who wait for them.
        MarkGlobalResourcesLoaded({});
        co_return;
    }
    Ids unique, prewarm;
    BuildUniqueList(*_globalProfile->Resources(), unique, prewarm);
    // Recorded before the first acquisition, so the getters list the declared ids, including any
    // that fail to load afterwards.
    _lastGlobalResources = unique;
    _lastGlobalPrewarmResources = prewarm;
    const size_t total = unique.size();
    for (size_t i = 0; i < unique.size() && !cancellation.IsCancellationRequested(); ++i) {
        std::shared_ptr<IResourceHandle> handle;
        try {
            auto acquiring = _resourceManager->AcquireAnyAsync(unique[i]);
            handle = co_await acquiring;
        } catch (const std::exception& error) {
            // One bad global resource must not leave every transition waiting for the global set.
            Engine::Log::Error(fmt::format("[ResourceLifecycleService] Failed to acquire global resource '{}': {}",
                                           unique[i].Value(), error.what()));
        }
        if (_disposed) {
            // Dispose has taken the global scope already: what arrives afterwards goes straight back.
            if (handle) {
                auto releasing = _resourceManager->ReleaseAsync(handle);
                co_await releasing;
            }
            co_return;
        }
        if (handle) {
            _globalScope.AddHandle(handle, GLOBAL_TAG);
            RegisterSpriteAtlas(handle);
        }
        // Counts ids tried, not ids held: with 4 ids the steps are 0.25, 0.5, 0.75 and 1 even if
        // one of them failed.
        _globalResourceProgress =
            ProgressMath::Clamp01(static_cast<float>(i + 1) / static_cast<float>(std::max<size_t>(1, total)));
        _globalResourcesProgressed.Invoke(_globalResourceProgress);
    }
    MarkGlobalResourcesLoaded(prewarm);
}

void ResourceLifecycleService::MarkGlobalResourcesLoaded(const Ids& prewarm) {
    // Flag and progress are set before the events, so a listener that queries the service sees the
    // finished state. After a full load the value 1 is raised twice, by the loop and here.
    _areGlobalResourcesLoaded = true;
    _globalResourceProgress = 1.f;
    _globalResourcesProgressed.Invoke(1.f);
    _globalResourcesLoaded.Invoke();
    _globalResourcesReady.Invoke(prewarm);
}

Engine::Task<> ResourceLifecycleService::PreloadSceneResourcesAsync(ESceneId sceneId,
                                                                    Engine::CancellationToken cancellation) {
    return LoadSceneResourcesAsync(sceneId, cancellation);
}

// A scope under the scene id means that the set is loaded or loading, so no second load is begun.
// A caller that joins a running load gets a task that ends with it but carries no error, so it
// must ask AreSceneResourcesLoaded for the outcome.
Engine::Task<> ResourceLifecycleService::LoadSceneResourcesAsync(ESceneId sceneId,
                                                                 Engine::CancellationToken cancellation) {
    if (!_sceneProfile) return Engine::Task<>::CompletedTask();
    if (_sceneScopes.count(sceneId)) {
        if (AreSceneResourcesLoaded(sceneId)) {
            SetSceneProgress(sceneId, 1.f);
            return Engine::Task<>::CompletedTask();
        }
        auto running = _sceneLoads.find(sceneId);
        return running == _sceneLoads.end() ? Engine::Task<>::CompletedTask() : Settle(running->second);
    }
    Engine::Task<> load = RunSceneLoad(sceneId, cancellation);
    // RunSceneLoad removes its own entry when it ends, so a load that finished before returning
    // must not be stored, or its stale task would remain. The scope check keeps out a load that
    // has given up and is only releasing.
    if (!load.IsCompleted() && _sceneScopes.count(sceneId)) _sceneLoads.insert_or_assign(sceneId, load);
    return load;
}

// All or nothing: the set is kept only if every id gave a handle, otherwise what was acquired goes
// back. A throwing acquisition is rethrown to the caller; a missing handle, a cancellation or an
// unload in the meantime raises no exception of its own.
Engine::Task<> ResourceLifecycleService::RunSceneLoad(ESceneId sceneId, Engine::CancellationToken cancellation) {
    auto self = weak_from_this().lock();
    const std::string sceneName = SceneNameHelper::Name(sceneId);
    const std::vector<SceneResourceProfile::ResourceEntry> entries = _sceneProfile->GetResources(sceneId);
    if (entries.empty()) {
        Engine::Log::Info(fmt::format("[ResourceLifecycleService] No resources registered for scene '{}'.", sceneName));
        co_return;
    }
    Ids unique, prewarm;
    BuildUniqueList(entries, unique, prewarm);
    // Rows exist, but all their ids are empty. Progress is reported as 1, yet no scope is made and
    // the scene does not enter _loadedScenes.
    if (unique.empty()) {
        Engine::Log::Info(
            fmt::format("[ResourceLifecycleService] No valid resources to load for scene '{}'.", sceneName));
        SetSceneProgress(sceneId, 1.f);
        co_return;
    }
    Engine::Log::Info(
        fmt::format("[ResourceLifecycleService] Loading {} resource(s) for scene '{}'.", unique.size(), sceneName));
    auto scope = std::make_shared<ResourceScope>();
    // Stored before the first wait, so that a second request sees a load in flight and
    // UnregisterSceneAtlases finds the ids if this load is undone.
    _sceneScopes[sceneId] = scope;
    _sceneResourceMap[sceneId] = unique;
    _scenePrewarmMap[sceneId] = prewarm;
    size_t loaded = 0;
    const size_t total = unique.size();
    SetSceneProgress(sceneId, 0.f);
    // True while this load still owns the scene. Presence of an entry is not enough: after an
    // unload and a new request another scope sits under the same id, so the pointers are compared.
    auto ours = [&] {
        auto it = _sceneScopes.find(sceneId);
        return it != _sceneScopes.end() && it->second == scope;
    };

    bool cancelled = false;
    for (const ResourceId& id : unique) {
        // Cancellation is looked at between ids only; an acquisition already under way is waited
        // for.
        if (cancellation.IsCancellationRequested()) {
            Engine::Log::Warning(
                fmt::format("[ResourceLifecycleService] Scene resource load for '{}' was cancelled after loading {} of "
                            "{} resources.",
                            sceneName, loaded, unique.size()));
            cancelled = true;
            break;
        }
        std::shared_ptr<IResourceHandle> handle;
        std::exception_ptr failure;
        try {
            handle = co_await _resourceManager->AcquireAnyAsync(id);
        } catch (...) {
            // Kept for later because co_await is not allowed inside a catch handler.
            failure = std::current_exception();
        }
        if (failure) {
            // An acquisition that throws must not leave the set half-held and the scene stuck loading.
            if (ours()) {
                // The atlases are found through _sceneResourceMap, which Forget erases, so this
                // order matters. If a newer load owns the scene, its entries are left alone.
                UnregisterSceneAtlases(sceneId);
                Forget(sceneId);
            }
            co_await Settle(scope->ReleaseAsync(*_resourceManager));
            std::rethrow_exception(failure);
        }
        if (!ours()) {
            // The set was released while this load ran: what it acquires after that is given back at
            // once, or nobody would ever release it.
            if (handle) co_await _resourceManager->ReleaseAsync(handle);
            co_await scope->ReleaseAsync(*_resourceManager);
            co_return;
        }
        // A missing handle is not counted, so loaded stays below total and the whole set is given
        // back after the loop, though the remaining ids are still tried.
        if (!handle) continue;
        scope->AddHandle(handle);
        RegisterSpriteAtlas(handle);
        ++loaded;
        // With 4 ids of which the second gives no handle, the reports are 0, 0.25, 0.5 and 0.75,
        // and 1 is not reached.
        SetSceneProgress(sceneId, static_cast<float>(loaded) / static_cast<float>(std::max<size_t>(1, total)));
    }
    Engine::Log::Info(
        fmt::format("[ResourceLifecycleService] Finished loading {}/{} resource(s) for scene '{}'. Prewarm count: {}.",
                    loaded, unique.size(), sceneName, prewarm.size()));
    if (!cancelled && loaded == total) {
        _sceneLoads.erase(sceneId);
        _loadedScenes.insert(sceneId);
        // The last step of the loop has already reported 1, so this repeat is normally dropped by
        // the comparison in SetSceneProgress.
        SetSceneProgress(sceneId, 1.f);
        _sceneResourcesLoaded.Invoke(sceneId, prewarm);
        co_return;
    }
    Engine::Log::Warning(fmt::format(
        "[ResourceLifecycleService] Scene resource load for '{}' did not complete; releasing {} partial resource(s).",
        sceneName, loaded));
    UnregisterSceneAtlases(sceneId);
    Forget(sceneId);
    co_await scope->ReleaseAsync(*_resourceManager);
}

// Drops the bookkeeping of a load that did not complete, the prewarm list included. _loadedScenes
// needs no change, as a scene enters it only when its load succeeds.
void ResourceLifecycleService::Forget(ESceneId sceneId) {
    _sceneScopes.erase(sceneId);
    _sceneResourceMap.erase(sceneId);
    _scenePrewarmMap.erase(sceneId);
    _sceneProgress.erase(sceneId);
    _sceneLoads.erase(sceneId);
}

// Raises changes only. From 0.5 to 0.75 the difference of 0.25 is far above the tolerance of about
// 0.00000075, so the value is stored and then raised; a first report is raised even when it is 0.
void ResourceLifecycleService::SetSceneProgress(ESceneId sceneId, float value) {
    value = ProgressMath::Clamp01(value);
    auto it = _sceneProgress.find(sceneId);
    if (it != _sceneProgress.end() && ProgressMath::Approximately(value, it->second)) return;
    _sceneProgress[sceneId] = value;
    _sceneResourcesProgressed.Invoke(sceneId, value);
}

// Works on a set that is still loading too: the running load finds its scope gone after its
// current acquisition and returns what arrives. A scene without a scope causes no event.
Engine::Task<> ResourceLifecycleService::UnloadSceneResourcesAsync(ESceneId sceneId) {
    auto it = _sceneScopes.find(sceneId);
    if (it == _sceneScopes.end()) return Engine::Task<>::CompletedTask();
    Engine::Log::Info(
        fmt::format("[ResourceLifecycleService] Releasing resources for scene '{}'.", SceneNameHelper::Name(sceneId)));
    if (auto ids = _sceneResourceMap.find(sceneId); ids != _sceneResourceMap.end()) {
        // Listeners get a copy, as they may call back into the service and change the map. They
        // are told before the handles go back.
        Ids released = ids->second;
        _sceneResourcesReleasing.Invoke(sceneId, released);
    }
    UnregisterSceneAtlases(sceneId);
    // Forgotten before the handles go back, so that a new request in the meantime loads afresh. The
    // prewarm list stays for the UI system.
    std::shared_ptr<ResourceScope> scope = _sceneScopes[sceneId];
    _sceneScopes.erase(sceneId);
    _sceneResourceMap.erase(sceneId);
    _loadedScenes.erase(sceneId);
    _sceneProgress.erase(sceneId);
    _sceneLoads.erase(sceneId);
    return scope->ReleaseAsync(*_resourceManager);
}

bool ResourceLifecycleService::HasDeclaredSceneResources(ESceneId sceneId) const {
    if (!_sceneProfile) return false;
    // Empty ids are skipped by the load, so a list of only those declares nothing to wait for.
    const auto& rows = _sceneProfile->GetResources(sceneId);
    return std::any_of(rows.begin(), rows.end(), [](const auto& row) { return !row.ResourceId.IsEmpty(); });
}

float ResourceLifecycleService::GetSceneResourceProgress(ESceneId sceneId) const {
    auto it = _sceneProgress.find(sceneId);
    return it == _sceneProgress.end() ? 0.f : it->second;
}

// The list is stored when a load begins, so during a load it also names ids that are not acquired
// yet.
ResourceLifecycleService::Ids ResourceLifecycleService::GetLoadedSceneResources(ESceneId sceneId) const {
    auto it = _sceneResourceMap.find(sceneId);
    return it == _sceneResourceMap.end() ? Ids{} : it->second;
}

ResourceLifecycleService::Ids ResourceLifecycleService::GetScenePrewarmResources(ESceneId sceneId) const {
    auto it = _scenePrewarmMap.find(sceneId);
    return it == _scenePrewarmMap.end() ? Ids{} : it->second;
}

// Looks at the declared rows, not at what is held, so the answer does not depend on loading.
bool ResourceLifecycleService::IsResourceDeclaredInGlobal(const ResourceId& id) const {
    if (id.IsEmpty() || !_globalProfile || !_globalProfile->Resources()) return false;
    const auto& rows = *_globalProfile->Resources();
    return std::any_of(rows.begin(), rows.end(), [&](const auto& row) { return row.ResourceId == id; });
}

bool ResourceLifecycleService::IsResourceDeclaredInScene(const ResourceId& id, ESceneId sceneId) const {
    if (id.IsEmpty() || !_sceneProfile) return false;
    const auto& rows = _sceneProfile->GetResources(sceneId);
    return std::any_of(rows.begin(), rows.end(), [&](const auto& row) { return row.ResourceId == id; });
}

bool ResourceLifecycleService::IsResourceDeclaredInAnyScene(const ResourceId& id) const {
    return std::any_of(std::begin(ALL_IDS), std::end(ALL_IDS),
                       [&](ESceneId scene) { return IsResourceDeclaredInScene(id, scene); });
}

std::optional<ESceneId> ResourceLifecycleService::CurrentSceneId() const {
    return _sceneNavigator ? _sceneNavigator->CurrentScene() : std::nullopt;
}

Engine::Task<> ResourceLifecycleService::TryWarmupActiveSceneAsync(Engine::CancellationToken cancellation) {
    auto* scenes = Engine::SceneManager::Current();
    if (!scenes) return Engine::Task<>::CompletedTask();
    Engine::Scene active = scenes->GetActiveScene();
    if (!active.IsValid()) return Engine::Task<>::CompletedTask();
    ESceneId id;
    if (!SceneNameHelper::TryGetSceneId(active.Name(), id)) {
        Engine::Log::Warning("[ResourceLifecycleService] Active scene '" + active.Name() +
                             "' does not map to an ESceneId; no scene resources were preloaded.");
        return Engine::Task<>::CompletedTask();
    }
    Engine::Log::Info(fmt::format("[ResourceLifecycleService] Warmup fallback applied for active scene '{}' ({}).",
                                  active.Name(), SceneNameHelper::Name(id)));
    return LoadSceneResourcesAsync(id, cancellation);
}

// Makes a loaded atlas findable by its tag; handles of other asset types are ignored. The
// subscription is made with the first atlas, or tried again with the next one if there was no
// asset loader yet.
void ResourceLifecycleService::RegisterSpriteAtlas(const std::shared_ptr<IResourceHandle>& handle) {
    auto atlas = handle->AssetAs<Engine::SpriteAtlas>();
    if (!atlas) return;
    if (!_atlasRequestHooked) {
        if (auto* loader = Engine::AssetLoader::Current()) {
            _atlasRequestSubscription = loader->AtlasRequested().Subscribe(
                [this](const std::string& tag, const Engine::AssetLoader::AtlasCallback& callback) {
                    HandleAtlasRequested(tag, callback);
                });
            _atlasRequestHooked = true;
        }
    }
    // An atlas without a tag is known by its id.
    std::string tag = atlas->Tag().empty() ? handle->Id().Value() : atlas->Tag();
    if (tag.empty()) return;
    // The first map answers requests, the second leads from a resource id back to the tag when a
    // set is released. An untagged atlas with the id ui/Shop is stored under the tag ui/Shop.
    _atlasByTag[tag] = atlas;
    _atlasTagsById[handle->Id()] = tag;
}

void ResourceLifecycleService::HandleAtlasRequested(
    const std::string& tag, const std::function<void(std::shared_ptr<Engine::SpriteAtlas>)>& callback) {
    if (tag.empty() || !callback) return;
    // For an unknown tag the callback is not called at all.
    auto it = _atlasByTag.find(tag);
    if (it != _atlasByTag.end()) callback(it->second);
}

// Must run before the scene's entry in _sceneResourceMap is erased, since without it nothing is
// unregistered. Ids that are not atlases have no tag entry and are skipped.
void ResourceLifecycleService::UnregisterSceneAtlases(ESceneId sceneId) {
    auto ids = _sceneResourceMap.find(sceneId);
    if (ids == _sceneResourceMap.end()) return;
    for (const ResourceId& id : ids->second) {
        auto tag = _atlasTagsById.find(id);
        if (tag == _atlasTagsById.end()) continue;
        if (!tag->second.empty()) _atlasByTag.erase(tag->second);
        _atlasTagsById.erase(tag);
    }
}

// Wraps tasks that nobody awaits, so that their errors reach the log. Cancellation counts as a
// normal end and is not logged.
Engine::Task<> ResourceLifecycleService::LogException(Engine::Task<> task) {
    try {
        co_await task;
    } catch (const Engine::OperationCanceled&) {
    } catch (const std::exception& error) {
        Engine::Log::Exception(error);
    } catch (...) {
        Engine::Log::Exception(std::current_exception());
    }
}

void ResourceLifecycleService::OnSceneLoaded(ESceneId sceneId) {
    if (_autoLoadSceneResources) LogException(LoadSceneResourcesAsync(sceneId)).Forget();
}

// Does not depend on _autoLoadSceneResources: sets loaded by request also go back when their scene
// unloads.
void ResourceLifecycleService::OnSceneUnloaded(ESceneId sceneId) {
    LogException(UnloadSceneResourcesAsync(sceneId)).Forget();
}

void ResourceLifecycleService::Dispose() {
    if (_disposed) return;
    // Set before anything is released, because the global load checks it after each acquisition
    // and then returns a late handle itself.
    _disposed = true;
    _sceneLoadedSubscription.Reset();
    _sceneUnloadedSubscription.Reset();
    if (_atlasRequestHooked) {
        _atlasRequestSubscription.Reset();
        _atlasRequestHooked = false;
    }
    std::vector<std::shared_ptr<ResourceScope>> scopes;
    for (auto& [scene, scope] : _sceneScopes) scopes.push_back(scope);
    // With the map empty, a scene load in flight fails its ownership check and hands back what it
    // acquires later.
    _sceneScopes.clear();
    _sceneResourceMap.clear();
    _sceneLoads.clear();
    ResourceScope global = std::move(_globalScope);
    _globalScope = ResourceScope();
    _atlasByTag.clear();
    _atlasTagsById.clear();
    if (_resourceManager)
        LogException(ReleaseEverything(std::move(scopes), std::move(global), _resourceManager)).Forget();
}

}  // namespace ZAV::Runtime::Services
