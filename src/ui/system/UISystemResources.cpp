// The UI system's side of the resource sets: prewarming popups, overlays and banners when their resources
// are ready, and taking down what was built from a scene's templates when that scene's set is released.

#include "engine/async/Delay.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasSystem.h"
#include "scenes/IResourceLifecycleService.h"
#include "scenes/IResourceManager.h"
#include "scenes/SceneNameHelper.h"
#include "ui/elements/BaseBanner.h"
#include "ui/elements/BaseOverlay.h"
#include "ui/elements/BasePopup.h"
#include "ui/elements/BaseScreen.h"
#include "ui/system/UISystem.h"

#include <vector>

namespace ZAV::Runtime::Services {

// May be called again at any time. The template source takes the new manager and profile on each
// call, while subscriptions and prewarming are rebuilt only when the lifecycle service differs
// from the stored one. A null service leaves the system unsubscribed and without a cancellation
// source.
void UISystem::ConfigureResources(std::shared_ptr<IResourceManager> resourceManager,
                                  std::shared_ptr<OnDemandResourceProfile> onDemandProfile,
                                  std::shared_ptr<IResourceLifecycleService> lifecycleService) {
    _templates.Configure(std::move(resourceManager), std::move(onDemandProfile));
    if (lifecycleService == _resourceLifecycle) return;
    // Prewarms started under the old service carry tokens from the old source, so it is cancelled
    // before the service is swapped.
    CancelPrewarm();
    _releasingSubscription = {};
    _sceneLoadedSubscription = {};
    _globalReadySubscription = {};
    _activeSceneSubscription = {};
    _resourceLifecycle = std::move(lifecycleService);
    _templates.SetLifecycle(_resourceLifecycle);
    if (!_resourceLifecycle) return;
    _prewarmCts = std::make_unique<Engine::CancellationTokenSource>();
    _releasingSubscription = _resourceLifecycle->SceneResourcesReleasing().Subscribe(
        [this](ESceneId scene, const std::vector<ResourceId>& ids) { HandleSceneResourcesReleasing(scene, ids); });
    // A set may finish loading for a scene that is not current yet. Filtering here, before a
    // ticket is taken, keeps such a set from displacing the pending prewarm of the current scene.
    _sceneLoadedSubscription = _resourceLifecycle->SceneResourcesLoaded().Subscribe(
        [this](ESceneId scene, const std::vector<ResourceId>& prewarm) {
            if (ShouldPrewarmSceneResources(scene)) ScheduleScenePrewarm(prewarm, scene);
        });
    _globalReadySubscription = _resourceLifecycle->GlobalResourcesReady().Subscribe(
        [this](const std::vector<ResourceId>& prewarm) { PrewarmElementsForResources(prewarm); });
    // A scene's set is mostly loaded before the scene is entered (a transition preloads the next one), so
    // its elements are prewarmed when it becomes the active scene as well as when its set finishes loading.
    if (auto* scenes = Engine::SceneManager::Current()) {
        _activeSceneSubscription = scenes->ActiveSceneChanged().Subscribe([this](Engine::Scene, Engine::Scene active) {
            ESceneId scene{};
            if (!_resourceLifecycle || !active.IsValid() || !SceneNameHelper::TryGetSceneId(active.Name(), scene))
                return;
            ScheduleScenePrewarm(_resourceLifecycle->GetScenePrewarmResources(scene), scene);
        });
    }
    // Events raised before the subscriptions above are not seen by them, so the state already
    // reached is read here: global resources first, then the current scene.
    if (_resourceLifecycle->AreGlobalResourcesLoaded()) {
        PrewarmElementsForResources(_resourceLifecycle->GetGlobalPrewarmResources());
    }
    if (auto scene = _resourceLifecycle->CurrentSceneId()) {
        ScheduleScenePrewarm(_resourceLifecycle->GetScenePrewarmResources(*scene), *scene);
    }
}

// Does nothing until the config and the UI root exist. One resource can back rows in several
// tables, so each id is looked up among overlays, popups and banners; screens are not prewarmed.
void UISystem::PrewarmElementsForResources(const std::vector<ResourceId>& resources) {
    if (resources.empty() || !_config || !_root || !_root->Root()) return;
    const Engine::CancellationToken token = _prewarmCts ? _prewarmCts->Token() : Engine::CancellationToken{};
    for (const ResourceId& id : resources) {
        if (token.IsCancellationRequested()) break;
        if (id.IsEmpty()) continue;
        PrewarmKindForResource<BaseOverlay>(_config->Overlays, id, token);
        PrewarmKindForResource<BasePopup>(_config->Popups, id, token);
        PrewarmKindForResource<BaseBanner>(_config->Banners, id, token);
    }
}

// Starts one preparation per matching row without waiting for it. With rows A and B on resource r1
// and C on r2, a call for r1 starts A and B, and the template source lets their first resolves
// share one load.
template <typename B>
void UISystem::PrewarmKindForResource(const std::vector<UIElementEntry>& rows, const ResourceId& resourceId,
                                      Engine::CancellationToken token) {
    for (const UIElementEntry& row : rows) {
        if (token.IsCancellationRequested() || row.Id.empty() || row.ResourceId.empty()) continue;
        if (row.ResourceId != resourceId.Value() || StackOf<B>().Holds(row.Id)) continue;
        PrepareElementAsync<B>(row.Id, UIElementDefinition<B>(row.ResourceId, row.SortingOrder), token).Forget();
    }
}

// Builds a hidden instance and puts it in the stack's cache for a later show. The id and
// definition are taken by value because the coroutine outlives the caller's loop. Each wait can
// end with the system destroyed, so the life token is tested first after it, before a member is
// touched.
template <typename B>
Engine::Task<> UISystem::PrepareElementAsync(std::string id, UIElementDefinition<B> definition,
                                             Engine::CancellationToken token) {
    if (token.IsCancellationRequested()) co_return;
    const auto life = _lifetime.Token();
    auto resolving = _templates.ResolveAsync(definition, id, true);
    std::shared_ptr<const Engine::Template> tmpl = co_await resolving;
    if (!life || !tmpl || token.IsCancellationRequested()) co_return;
    // The same id may have been shown while its template loaded: one instance per id.
    auto& stack = StackOf<B>();
    if (stack.Holds(id) || stack.IsShowing(id)) co_return;
    Engine::Transform* content = std::is_same_v<B, BasePopup>     ? _root->Popups()
                                 : std::is_same_v<B, BaseOverlay> ? _root->Overlays()
                                                                  : _root->Banners();
    auto creating = CreateElementWithBuilder<B>(tmpl, content, id);
    B* instance = co_await creating;
    if (!life || !instance) co_return;
    // The raw pointer cannot tell whether the object was destroyed while it initialized; the
    // handle is what gets tested after that wait.
    Engine::Ref<BaseElement> handle(instance);
    auto initializing = instance->InitializeAsync(id);
    co_await initializing;
    if (!life || !handle) co_return;
    // Its pictures are made now, while the scene loads, instead of in the frame that first shows it.
    if (auto* canvases = Engine::CanvasSystem::Current()) canvases->PrepareArt(instance->GetGameObject());
    instance->GetGameObject().SetActive(false);
    // Creation and initialization waited too, so the id is checked once more. If another instance
    // was cached or shown meanwhile, this one is destroyed instead of replacing it.
    if (stack.Holds(id) || stack.IsShowing(id)) {
        Engine::GameObject::DestroyImmediate(&instance->GetGameObject());
        co_return;
    }
    // Caching, usage and tracking are done with no wait between them. Tracking is what lets
    // RemoveManagedElementsForResource find this element when its resource is released.
    stack.Cache(id, ManagedElement<InterfaceOf<B>>{instance, definition.ResourceId(), id, handle});
    _templates.RegisterUsage(definition.ResourceId(), id);
    _templates.Track(definition.ResourceId(), id, StackOf<B>().Kind());
}

// Each scheduled prewarm outdates the one before it: if ticket 4 is still waiting when ticket 5 is
// issued, 4 resumes, sees 5 and stops. An empty list returns before taking a ticket, so it leaves
// a pending prewarm in place.
void UISystem::ScheduleScenePrewarm(std::vector<ResourceId> resources, ESceneId sceneId) {
    if (resources.empty()) return;
    const int32_t ticket = ++_scenePrewarmTicket;
    const Engine::CancellationToken token = _prewarmCts ? _prewarmCts->Token() : Engine::CancellationToken{};
    RunScenePrewarmAsync(std::move(resources), sceneId, ticket, token).Forget();
}

Engine::Task<> UISystem::RunScenePrewarmAsync(std::vector<ResourceId> resources, ESceneId sceneId, int32_t ticket,
                                              Engine::CancellationToken token) {
    const auto life = _lifetime.Token();
    auto waiting = Engine::NextFrame(Engine::Timing::EndOfFrame, token);
    co_await waiting;
    // The life token comes first because the ticket is a member. The scene is checked again since
    // it may have changed during the wait.
    if (!life || _scenePrewarmTicket != ticket || !ShouldPrewarmSceneResources(sceneId)) co_return;
    PrewarmElementsForResources(resources);
}

// The lifecycle service's current scene decides when there is one. The engine's active scene is
// consulted only if the service is absent or reports none, and a name without a scene id gives
// false.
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
    // Cancelling comes before the reset, so that tokens already handed out see the request.
    _prewarmCts->Cancel();
    _prewarmCts.reset();
}

void UISystem::UnregisterCurrentScreenUsage() {
    if (!_hasCurrentScreenResource) return;
    if (_currentScreenUsageTag) _templates.UnregisterUsage(_currentScreenResourceId, *_currentScreenUsageTag);
    _hasCurrentScreenResource = false;
    _currentScreenUsageTag.reset();
}

// An id with no held template has only elements to remove. A held one goes through
// ReleaseCachedTemplateAsync, which removes the elements and then returns the handle. Neither is
// awaited here.
void UISystem::HandleSceneResourcesReleasing(ESceneId /*sceneId*/, const std::vector<ResourceId>& resourceIds) {
    for (const ResourceId& id : resourceIds) {
        if (!_templates.Holds(id)) {
            RemoveManagedElementsForResource(id).Forget();
            continue;
        }
        // Only the record is cleared, because Forget drops all usage tags of the resource. Left
        // set, it could later take a count off a fresh load of the same id.
        if (_hasCurrentScreenResource && _currentScreenResourceId == id) {
            _hasCurrentScreenResource = false;
            _currentScreenUsageTag.reset();
        }
        ReleaseCachedTemplateAsync(id).Forget();
    }
}

namespace {

// The reference is read again after the hide, since the element may be destroyed while it is
// hiding.
Engine::Task<> HideAndDisposeAsync(Engine::Ref<BaseElement> element) {
    if (BaseElement* live = element.Get()) {
        auto hiding = live->HideAsync(true);
        co_await hiding;
    }
    if (BaseElement* live = element.Get()) {
        auto disposing = live->DisposeAsync();
        co_await disposing;
    }
}

}  // namespace

Engine::Task<> UISystem::RemoveManagedElementsForResource(ResourceId resourceId) {
    // Every record goes before the first wait, so that no show finds an element on its way out.
    std::vector<Engine::Ref<BaseElement>> leaving;
    for (const ResourceElementRef& ref : _templates.TakeTracked(resourceId)) {
        switch (ref.Kind) {
            case UIElementKind::Screen:
                // A tracked screen may have been replaced since; it is taken down only while it is
                // still the current one. Its handle is saved before the state is cleared.
                if (_currentScreen && _currentScreenId == ref.Id) {
                    leaving.push_back(_currentScreenHandle);
                    ClearCurrentScreenState();
                }
                break;
            case UIElementKind::Overlay:
                leaving.push_back(_overlays.Drop(ref.Id));
                break;
            case UIElementKind::Popup:
                leaving.push_back(_popups.Drop(ref.Id));
                break;
            case UIElementKind::Banner:
                leaving.push_back(_banners.Drop(ref.Id));
                break;
        }
    }
    // The tasks are all created before the first is awaited, so one slow hide does not hold back
    // the start of the others.
    std::vector<Engine::Task<>> hides;
    for (const Engine::Ref<BaseElement>& element : leaving) {
        if (element) hides.push_back(HideAndDisposeAsync(element));
    }
    for (Engine::Task<>& hide : hides) co_await hide;
}

// Forget takes the handle out before any wait, so a second release of the same id gets null and
// the handle is returned once. The manager is copied up front so that no member is read after the
// wait.
Engine::Task<> UISystem::ReleaseCachedTemplateAsync(ResourceId resourceId) {
    std::shared_ptr<IResourceHandle> handle = _templates.Forget(resourceId);
    if (!handle) co_return;
    std::shared_ptr<IResourceManager> manager = _templates.Manager();
    auto removing = RemoveManagedElementsForResource(resourceId);
    co_await removing;
    // The template goes back only once the elements built from it are gone.
    if (!manager) co_return;
    auto releasing = manager->ReleaseAsync(std::move(handle));
    co_await releasing;
}

// Subscriptions go first so that no event starts new work during teardown. The screen's usage is
// unregistered before ReleaseAllDetached, because reporting it needs the handle that call removes.
void UISystem::OnDestroy() {
    _releasingSubscription = {};
    _sceneLoadedSubscription = {};
    _globalReadySubscription = {};
    _activeSceneSubscription = {};
    CancelPrewarm();
    _resourceLifecycle.reset();
    _templates.SetLifecycle(nullptr);
    UnregisterCurrentScreenUsage();
    _templates.ReleaseAllDetached();
}

}  // namespace ZAV::Runtime::Services
