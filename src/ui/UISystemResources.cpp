/*
 * Ties the life of UI elements and their templates to the resources they are built from. When
 * scene or global resources are loaded, lifecycle events lead to inactive elements being built
 * ahead of their first show; when resources are released, their elements are disposed and the
 * template handle goes back to the resource manager. Both paths meet in the element caches, the
 * usage counts and the map from resource to element ids, so an element that is cached but not
 * tracked would be missed on release. Prewarm coroutines hold a reference to the UI system and
 * check it after waiting, before they touch its state.
 */
#include "ui/UISystemResources.inl"
#include "engine/async/Delay.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "scenes/IResourceManager.h"
#include "scenes/IResourceLifecycleService.h"
#include "scenes/SceneNameHelper.h"
#include "ui/BaseBanner.h"
#include "ui/BaseOverlay.h"
#include "ui/BasePopup.h"
#include "ui/BaseScreen.h"
#include "ui/UISystem.h"

#include <algorithm>

namespace ZAV::Runtime::Services {

namespace {

std::string UsageTag(const std::string& ownerId) {
    return "UI:" + ownerId;
}

bool Contains(const std::vector<ResourceId>& ids, const ResourceId& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// A repeated call with the same lifecycle service replaces only the manager and the profile;
// subscriptions and running prewarms stay. A different service first cancels prewarming and drops
// the old subscriptions, so that events of the old one no longer reach this object. Passing null
// stops there and leaves no prewarm source.
void UISystem::ConfigureResources(std::shared_ptr<IResourceManager> resourceManager,
                                  std::shared_ptr<OnDemandResourceProfile> onDemandProfile,
                                  std::shared_ptr<IResourceLifecycleService> lifecycleService) {
    _resourceManager = std::move(resourceManager);
    _onDemandProfile = std::move(onDemandProfile);
    if (lifecycleService == _resourceLifecycle) return;
    CancelPrewarm();
    _releasingSubscription = {};
    _sceneLoadedSubscription = {};
    _globalReadySubscription = {};
    _resourceLifecycle = std::move(lifecycleService);
    if (!_resourceLifecycle) return;
    _prewarmCts = std::make_unique<Engine::CancellationTokenSource>();
    _releasingSubscription = _resourceLifecycle->SceneResourcesReleasing().Subscribe(
        [this](ESceneId scene, const std::vector<ResourceId>& ids) { HandleSceneResourcesReleasing(scene, ids); });
    _sceneLoadedSubscription = _resourceLifecycle->SceneResourcesLoaded().Subscribe(
        [this](ESceneId scene, const std::vector<ResourceId>& prewarm) {
            if (ShouldPrewarmSceneResources(scene)) ScheduleScenePrewarm(prewarm, scene);
        });
    _globalReadySubscription = _resourceLifecycle->GlobalResourcesReady().Subscribe(
        [this](const std::vector<ResourceId>& prewarm) { PrewarmElementsForResources(prewarm); });
    // Resources may already be loaded when the service is attached, so the current state is
    // handled here as well as through the events. An id met twice still ends up with one cached
    // instance, because the cache is checked by id.
    if (_resourceLifecycle->AreGlobalResourcesLoaded()) {
        PrewarmElementsForResources(_resourceLifecycle->GetGlobalPrewarmResources());
    }
    if (auto scene = _resourceLifecycle->CurrentSceneId()) {
        ScheduleScenePrewarm(_resourceLifecycle->GetScenePrewarmResources(*scene), *scene);
    }
}

// Does nothing without a configuration and a live root. Screens are left out; overlays, popups and
// banners are built ahead. The token is taken once for the whole batch, so one cancel reaches both
// the loop and the tasks it has started.
void UISystem::PrewarmElementsForResources(const std::vector<ResourceId>& resources) {
    if (resources.empty() || !_config || !_root || !_root->Root()) return;
    const Engine::CancellationToken token = _prewarmCts ? _prewarmCts->Token() : Engine::CancellationToken{};
    for (const ResourceId& id : resources) {
        if (token.IsCancellationRequested()) break;
        if (id.IsEmpty()) continue;
        PrewarmKindForResource(_overlays, UIElementKind::Overlay, _config->Overlays, id, token);
        PrewarmKindForResource(_popups, UIElementKind::Popup, _config->Popups, id, token);
        PrewarmKindForResource(_banners, UIElementKind::Banner, _config->Banners, id, token);
    }
}

// One resource can back several rows, so the scan goes on after a match: with rows A and B both on
// resource R, both are prepared. The tasks run detached, so the cache check here covers only
// finished elements and each task has to repeat it.
template <typename I, typename B>
void UISystem::PrewarmKindForResource(KindState<I, B>& kind, UIElementKind tag, const std::vector<UIElementEntry>& rows,
                                      const ResourceId& resourceId, Engine::CancellationToken token) {
    for (const UIElementEntry& row : rows) {
        if (token.IsCancellationRequested() || row.Id.empty() || row.ResourceId.empty()) continue;
        if (row.ResourceId != resourceId.Value() || kind.cache.count(row.Id)) continue;
        PrepareElementAsync(kind, tag, row.Id, UIElementDefinition<B>(row.ResourceId, row.SortingOrder), token)
            .Forget();
    }
}

// The id and the definition are taken by value because the coroutine can outlive the row they came
// from. `kind` refers to a member of this UI system, so after a wait it may be used only once
// `self` has been checked.
template <typename I, typename B>
Engine::Task<> UISystem::PrepareElementAsync(KindState<I, B>& kind, UIElementKind tag, std::string id,
                                             UIElementDefinition<B> definition, Engine::CancellationToken token) {
    if (token.IsCancellationRequested()) co_return;
    Engine::Ref<UISystem> self(this);
    auto resolving = ResolveTemplateAsync(definition, id, true);
    std::shared_ptr<const Engine::Template> tmpl = co_await resolving;
    if (!self || !tmpl || token.IsCancellationRequested()) co_return;
    // The same id may have been shown while its template loaded: one instance per id.
    if (kind.cache.count(id)) co_return;
    Engine::Transform* content = tag == UIElementKind::Popup     ? _root->Popups()
                                 : tag == UIElementKind::Overlay ? _root->Overlays()
                                                                 : _root->Banners();
    auto creating = CreateElementWithBuilder<B>(tmpl.get(), content, id);
    B* instance = co_await creating;
    if (!instance) co_return;
    // The object can be destroyed while it initializes. The raw pointer is therefore used again
    // only if this reference is still live.
    Engine::Ref<BaseElement> handle(instance);
    co_await instance->InitializeAsync(id);
    if (!self || !handle) co_return;
    instance->GetGameObject().SetActive(false);
    // The same id may have been cached during creation or initialization. The cached instance wins
    // and the new one is destroyed, since overwriting the entry would leave the earlier element on
    // screen with no record of it.
    if (kind.cache.count(id)) {
        Engine::GameObject::DestroyImmediate(&instance->GetGameObject());
        co_return;
    }
    // Caching and tracking belong together: a release goes from the resource to the tracked id and
    // kind, and from there to this cache entry.
    kind.cache.insert_or_assign(id, ManagedElement<I>{instance, definition.ResourceId(), id, handle});
    RegisterResourceUsage(definition.ResourceId(), id);
    TrackResourceElement(definition.ResourceId(), id, tag);
}

// The newest request wins. If two scenes are scheduled in one frame with tickets 4 and 5, the task
// holding 4 wakes, sees 5 in the member and quits. An empty list takes no ticket, so it does not
// displace a pending request.
void UISystem::ScheduleScenePrewarm(std::vector<ResourceId> resources, ESceneId sceneId) {
    if (resources.empty()) return;
    const int32_t ticket = ++_scenePrewarmTicket;
    const Engine::CancellationToken token = _prewarmCts ? _prewarmCts->Token() : Engine::CancellationToken{};
    RunScenePrewarmAsync(std::move(resources), sceneId, ticket, token).Forget();
}

Engine::Task<> UISystem::RunScenePrewarmAsync(std::vector<ResourceId> resources, ESceneId sceneId, int32_t ticket,
                                              Engine::CancellationToken token) {
    Engine::Ref<UISystem> self(this);
    co_await Engine::NextFrame(Engine::Timing::EndOfFrame, token);
    // The UI system, the ticket and the scene can all have changed during the wait, so each is
    // checked again before anything is built.
    if (!self || _scenePrewarmTicket != ticket || !ShouldPrewarmSceneResources(sceneId)) co_return;
    PrewarmElementsForResources(resources);
}

// The lifecycle service decides alone whenever it knows a current scene; the active scene's name
// counts only when it does not. With current scene A and active scene B, a prewarm for B is
// refused.
bool UISystem::ShouldPrewarmSceneResources(ESceneId sceneId) const {
    if (_resourceLifecycle) {
        if (auto current = _resourceLifecycle->CurrentSceneId()) return *current == sceneId;
    }
    Engine::SceneManager* scenes = Engine::SceneManager::Current();
    ESceneId active{};
    return scenes && scenes->GetActiveScene().IsValid() &&
           SceneNameHelper::TryGetSceneId(scenes->GetActiveScene().Name(), active) && active == sceneId;
}

void UISystem::CancelPrewarm() {
    if (!_prewarmCts) return;
    // Cancel comes before the reset because tokens already handed to running tasks have to see it;
    // dropping the source alone would not signal them.
    _prewarmCts->Cancel();
    _prewarmCts.reset();
}

// Asks for loaded resources first and falls back to declared ones, so true does not mean that the
// resource is in memory. An empty id passes, as there is nothing to load for it.
bool UISystem::IsResourceAvailable(const ResourceId& resourceId, bool allowAnySceneDeclared) const {
    if (resourceId.IsEmpty()) return true;
    if (!_resourceLifecycle) {
        Engine::Log::Error("[UISystem] Resource lifecycle is not configured; cannot validate resource '" +
                           resourceId.Value() + "'.");
        return false;
    }
    const IResourceLifecycleService& lifecycle = *_resourceLifecycle;
    if (Contains(lifecycle.GetGlobalResources(), resourceId)) return true;
    const std::optional<ESceneId> current = lifecycle.CurrentSceneId();
    if (current && Contains(lifecycle.GetLoadedSceneResources(*current), resourceId)) return true;
    if (lifecycle.IsResourceDeclaredInGlobal(resourceId)) return true;
    if (current) {
        if (lifecycle.IsResourceDeclaredInScene(resourceId, *current)) return true;
        ESceneId active{};
        Engine::SceneManager* scenes = Engine::SceneManager::Current();
        // True only when the active scene is known and differs from the current one, for example
        // midway through a scene change. Resources of both scenes are then accepted.
        const bool activeKnown = scenes && scenes->GetActiveScene().IsValid() &&
                                 SceneNameHelper::TryGetSceneId(scenes->GetActiveScene().Name(), active) &&
                                 active != *current;
        if (activeKnown && (Contains(lifecycle.GetLoadedSceneResources(active), resourceId) ||
                            lifecycle.IsResourceDeclaredInScene(resourceId, active))) {
            return true;
        }
        // A strict caller gets its answer here. With `allowAnySceneDeclared`, a declaration in
        // another scene or a screen row in the configuration is enough.
        if (!allowAnySceneDeclared) return false;
    } else {
        if (lifecycle.IsResourceDeclaredInAnyScene(resourceId)) return true;
        if (!allowAnySceneDeclared) return false;
    }
    if (lifecycle.IsResourceDeclaredInAnyScene(resourceId)) return true;
    if (!_config) return false;
    return std::any_of(_config->Screens.begin(), _config->Screens.end(),
                       [&](const ScreenEntry& row) { return row.ResourceId == resourceId.Value(); });
}

// Counts uses per resource and owner, and only while the resource's template handle is held.
// Registering owner "shop" twice gives "UI:shop" a count of 2; the first unregister leaves 1 and
// the second removes the tag.
void UISystem::RegisterResourceUsage(const ResourceId& resourceId, const std::string& ownerId) {
    if (resourceId.IsEmpty() || !_templateHandles.count(resourceId)) return;
    ++_resourceUsage[resourceId][UsageTag(ownerId)];
}

void UISystem::UnregisterResourceUsage(const ResourceId& resourceId, const std::string& ownerId) {
    auto it = _resourceUsage.find(resourceId);
    if (resourceId.IsEmpty() || it == _resourceUsage.end()) return;
    auto tag = it->second.find(UsageTag(ownerId));
    if (tag == it->second.end()) return;
    if (--tag->second <= 0) it->second.erase(tag);
    // Removing the empty inner map keeps the rule that an entry in `_resourceUsage` means at least
    // one user.
    if (it->second.empty()) _resourceUsage.erase(it);
}

void UISystem::UnregisterAllUsage(const ResourceId& resourceId) {
    _resourceUsage.erase(resourceId);
}

// Clearing the flag makes a second call do nothing, so the screen's use is not subtracted twice.
void UISystem::UnregisterCurrentScreenUsage() {
    if (!_hasCurrentScreenResource) return;
    if (_currentScreenUsageTag) UnregisterResourceUsage(_currentScreenResourceId, *_currentScreenUsageTag);
    _hasCurrentScreenResource = false;
    _currentScreenUsageTag.reset();
}

int32_t UISystem::ResourceUsageCount(const ResourceId& resourceId, const std::string& ownerId) const {
    auto it = _resourceUsage.find(resourceId);
    if (it == _resourceUsage.end()) return 0;
    auto tag = it->second.find(UsageTag(ownerId));
    return tag == it->second.end() ? 0 : tag->second;
}

// Unlike the usage count, the list holds an element once however often it is tracked. The kind is
// stored with the id because removal needs it to pick the right cache.
void UISystem::TrackResourceElement(const ResourceId& resourceId, const std::string& id, UIElementKind kind) {
    if (resourceId.IsEmpty()) return;
    auto& list = _resourceElementMap[resourceId];
    const ResourceElementRef ref{id, kind};
    if (std::find(list.begin(), list.end(), ref) == list.end()) list.push_back(ref);
}

// Elements are removed even when no template handle is held for the resource. The current screen's
// record is just cleared, not counted down, because the release that follows drops all usage of
// the resource at once.
void UISystem::HandleSceneResourcesReleasing(ESceneId /*sceneId*/, const std::vector<ResourceId>& resourceIds) {
    for (const ResourceId& id : resourceIds) {
        RemoveManagedElementsForResource(id);
        if (!_templateHandles.count(id)) continue;
        if (_hasCurrentScreenResource && _currentScreenResourceId == id) {
            _hasCurrentScreenResource = false;
            _currentScreenUsageTag.reset();
        }
        ReleaseCachedTemplateAsync(id).Forget();
    }
}

// The reference is read again after the hide, since the element can be destroyed while its
// animation runs.
Engine::Task<> UISystem::HideAndDisposeAsync(Engine::Ref<BaseElement> element) {
    if (BaseElement* live = element.Get()) co_await live->HideAsync(true);
    if (BaseElement* live = element.Get()) co_await live->DisposeAsync();
}

void UISystem::RemoveManagedElementsForResource(const ResourceId& resourceId) {
    auto tracked = _resourceElementMap.find(resourceId);
    if (tracked == _resourceElementMap.end()) return;
    // The list is moved out and its map entry erased before any hide starts. A second call for the
    // same resource then finds nothing, and the loop below is not disturbed by changes to the map.
    const std::vector<ResourceElementRef> refs = std::move(tracked->second);
    _resourceElementMap.erase(tracked);
    auto dropCached = [](auto& kind, const std::string& id) {
        auto it = kind.cache.find(id);
        if (it == kind.cache.end()) return;
        // The reference is copied first because the erase destroys the record that holds it. With
        // the entry gone at once, the id no longer leads to an element that is about to be
        // destroyed.
        Engine::Ref<BaseElement> handle = it->second.Handle;
        kind.cache.erase(it);
        kind.order.TryRemove(id);
        HideAndDisposeAsync(handle).Forget();
    };
    for (const ResourceElementRef& ref : refs) {
        switch (ref.Kind) {
            case UIElementKind::Screen:
                if (_currentScreen && _currentScreenId == ref.Id) {
                    // Copied before the state is cleared, so that the dispose still has its
                    // element whatever the clear resets.
                    Engine::Ref<BaseElement> screen = _currentScreenHandle;
                    ClearCurrentScreenState();
                    HideAndDisposeAsync(screen).Forget();
                }
                break;
            case UIElementKind::Overlay:
                dropCached(_overlays, ref.Id);
                break;
            case UIElementKind::Popup:
                dropCached(_popups, ref.Id);
                break;
            case UIElementKind::Banner:
                dropCached(_banners, ref.Id);
                break;
        }
    }
}

// The id is a copy because callers pass elements of lists that may not outlive the wait. Records
// are erased before the manager is asked to release, so a lookup during the wait cannot find the
// outgoing template; the local handle keeps the object alive past the erase.
Engine::Task<> UISystem::ReleaseCachedTemplateAsync(ResourceId resourceId) {
    auto it = _templateHandles.find(resourceId);
    if (it == _templateHandles.end()) co_return;
    std::shared_ptr<IResourceHandle> handle = it->second;
    RemoveManagedElementsForResource(resourceId);
    UnregisterAllUsage(resourceId);
    _templateHandles.erase(resourceId);
    _templateCache.erase(resourceId);
    if (std::shared_ptr<IResourceManager> manager = _resourceManager) {
        auto releasing = manager->ReleaseAsync(handle);
        co_await releasing;
    }
}

Engine::Task<> UISystem::ReleaseLoadedTemplatesAsync() {
    if (!_resourceManager || _templateHandles.empty()) co_return;
    UnregisterCurrentScreenUsage();
    // The ids are collected first because each release erases from `_templateHandles`, which would
    // break an iteration over the map itself.
    std::vector<ResourceId> held;
    for (const auto& [id, handle] : _templateHandles) held.push_back(id);
    for (const ResourceId& id : held) {
        auto releasing = ReleaseCachedTemplateAsync(id);
        co_await releasing;
    }
}

// Subscriptions and prewarming end first, so that no event or pending prewarm starts new work on a
// component that is going away.
void UISystem::OnDestroy() {
    _releasingSubscription = {};
    _sceneLoadedSubscription = {};
    _globalReadySubscription = {};
    CancelPrewarm();
    _resourceLifecycle.reset();
    if (!_resourceManager || _templateHandles.empty()) return;
    UnregisterCurrentScreenUsage();
    // The records go now, with this component; the handles go back one after the other afterwards, by a
    // task that holds only the resource manager.
    std::vector<std::shared_ptr<IResourceHandle>> held;
    for (auto& [id, handle] : _templateHandles) held.push_back(handle);
    _templateHandles.clear();
    _templateCache.clear();
    _resourceUsage.clear();
    _resourceElementMap.clear();
    // The lambda captures nothing and takes its data as parameters, because a coroutine copies
    // parameters into its own frame while captures would die with the temporary lambda at the end
    // of this statement.
    [](std::shared_ptr<IResourceManager> manager,
       std::vector<std::shared_ptr<IResourceHandle>> handles) -> Engine::Task<> {
        for (auto& handle : handles) {
            auto releasing = manager->ReleaseAsync(handle);
            co_await releasing;
        }
    }(_resourceManager, std::move(held))
                                                                     .Forget();
}

}  // namespace ZAV::Runtime::Services
