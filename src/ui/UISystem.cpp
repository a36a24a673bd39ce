/*
 * Shows and hides UI elements by id: a request goes through the caches, then the config
 * definitions, then template resolution and element building. Popups, overlays and banners share
 * one templated path and stay cached after hiding, while a new screen is built from its template
 * and replaces the one before it. Initialize has to build the layers, the input blocker and the
 * element builder before an element can be created. Templates are resolved before the input block
 * starts, and the show or hide work then runs inside it. Each transient kind keeps an order stack,
 * which decides what a hide with an empty id or the back action closes next.
 */
#include "ui/UISystem.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/di/Resolver.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/ui/BackAction.h"
#include "events/EventBus.h"
#include "ui/BaseBanner.h"
#include "ui/BaseOverlay.h"
#include "ui/BasePopup.h"
#include "ui/BaseScreen.h"
#include "ui/IRefreshable.h"
#include "ui/UISystemResources.inl"

namespace ZAV::Runtime::Services {

namespace {

// Used for log text, so the labels have no effect on behaviour.
const char* KindLabel(UISystem::UIElementKind kind) {
    switch (kind) {
        case UISystem::UIElementKind::Screen:
            return "Screen";
        case UISystem::UIElementKind::Overlay:
            return "Overlay";
        case UISystem::UIElementKind::Popup:
            return "Popup";
        case UISystem::UIElementKind::Banner:
            return "Banner";
    }
    // Reached only by a value outside the four enumerators, since each of those returns above.
    return "Element";
}

}  // namespace

UISystem::UISystem() {
    // The stacks keep room for 16 ids each (UIOrderTracker); the caches alike.
    _popups.cache.reserve(16);
    _overlays.cache.reserve(16);
    _banners.cache.reserve(16);
}

// Defined here rather than in the header because the destructor of a std::unique_ptr needs the
// complete Engine::BackAction, which the header only forward-declares.
UISystem::~UISystem() = default;

// The bus is optional: the code that reports opened and closed elements tests _eventBus first, so
// without one the UI works and events are skipped.
void UISystem::Construct(Engine::Resolver& resolver) {
    _eventBus = resolver.TryResolve<Core::EventBus>();
}

void UISystem::ConfigureTemplates(std::shared_ptr<Engine::TemplateRegistry> templates) {
    _templates = std::move(templates);
}

// Empty until Initialize has built the layer root.
std::vector<Engine::Transform*> UISystem::ShakeTargets() const {
    if (!_root) return {};
    return _root->ShakeTargets();
}

// A null argument keeps the value from an earlier call, so the parts may arrive in several calls.
// For example, a first call with config and factory stores both and stops at the camera check; a
// second call with just the camera then passes all three checks and builds the layers.
void UISystem::Initialize(std::shared_ptr<UIConfig> config, Engine::Camera* camera,
                          std::shared_ptr<IUIElementFactory> factory) {
    if (config) _config = std::move(config);
    if (camera) _uiCamera = camera;
    if (factory) _factory = std::move(factory);
    if (!_config) {
        Engine::Log::Error("[UISystem] Initialize aborted: UIConfig missing.");
        return;
    }
    if (!_factory) {
        Engine::Log::Error("[UISystem] Initialize: UI element factory is missing.");
        return;
    }
    if (!_uiCamera) {
        Engine::Log::Error("[UISystem] Initialize: UI camera is missing; the layers need a camera and are not built.");
        return;
    }
    _root = std::make_unique<UILayerRootProvider>();
    _root->Initialize(_uiCamera.Get(), _config.get());
    // Built after the root because it is handed the raw pointer held by _root.
    _inputBlocker = std::make_unique<UIInputBlocker>(_root.get());
    _elementBuilder = std::make_unique<UIElementBuilder>(_config, _factory);
}

// Covers the three transient caches; the current screen is not in them and reads false. A true
// result says that an instance is kept, not that it is visible.
bool UISystem::IsCached(const std::string& id) const {
    return _popups.cache.count(id) || _overlays.cache.count(id) || _banners.cache.count(id);
}

// --- show --------------------------------------------------------------------------------------------------

Engine::Task<UIElementRef> UISystem::ShowAsync(std::string id, Configure configure, bool playAnimation) {
    if (id.empty()) {
        Engine::Log::Warning("[UISystem] ShowAsync called with null or empty id.");
        co_return UIElementRef{};
    }
    // Turns an element into a reference tied to the life of its BaseElement. A null element makes
    // the dynamic_cast give null as well, so a failed ShowScreen comes out as an empty reference.
    auto refOf = [](IUIElement* element) -> UIElementRef {
        auto* base = dynamic_cast<BaseElement*>(element);
        if (!base) return {};
        return UIElementRef(element, base->Life());
    };
    auto refOfManaged = [&](auto& managed) -> UIElementRef {
        return managed ? refOf(managed->Element) : UIElementRef{};
    };
    // Caches are asked before the config. An id that has both a screen row and a popup row
    // therefore opens as a screen at first, but as a popup once a popup with that id is cached.
    if (_popups.cache.count(id)) {
        auto shown = co_await ShowPopup(id, std::move(configure), playAnimation);
        co_return refOfManaged(shown);
    }
    if (_overlays.cache.count(id)) {
        auto shown = co_await ShowOverlay(id, std::move(configure), playAnimation);
        co_return refOfManaged(shown);
    }
    if (_banners.cache.count(id)) {
        auto shown = co_await ShowBanner(id, std::move(configure), playAnimation);
        co_return refOfManaged(shown);
    }
    // The order of these lookups settles duplicates among the config rows: screen, popup, overlay,
    // banner, and the first match wins.
    if (UIElementDefinition<BaseScreen> screen; _config && _config->TryGetScreenDefinition(id, screen)) {
        IScreen* shown = co_await ShowScreen(id, screen, std::move(configure), playAnimation);
        co_return refOf(shown);
    }
    if (UIElementDefinition<BasePopup> popup; _config && _config->TryGetPopupDefinition(id, popup)) {
        auto shown = co_await ShowPopup(id, popup, std::move(configure), playAnimation);
        co_return refOfManaged(shown);
    }
    if (UIElementDefinition<BaseOverlay> overlay; _config && _config->TryGetOverlayDefinition(id, overlay)) {
        auto shown = co_await ShowOverlay(id, overlay, std::move(configure), playAnimation);
        co_return refOfManaged(shown);
    }
    if (UIElementDefinition<BaseBanner> banner; _config && _config->TryGetBannerDefinition(id, banner)) {
        auto shown = co_await ShowBanner(id, banner, std::move(configure), playAnimation);
        co_return refOfManaged(shown);
    }
    Engine::Log::Error("[UISystem] ShowAsync: Unknown id '" + id + "'.");
    co_return UIElementRef{};
}

// Produces two overloads per kind: the one by id looks up the definition and forwards it, the
// other hands over to ShowTransient. The lookup runs for a cached id too, so an id without a
// config row fails before its cache is tried. With Kind as Popup the pasted names are ShowPopup
// and TryGetPopupDefinition.
#define UI_SHOW_BY_ID(Kind, State, Tag, Base, Interface)                                                             \
    Engine::Task<std::optional<UISystem::ManagedElement<Interface>>> UISystem::Show##Kind(                           \
        std::string id, Configure configure, bool playAnimation) {                                                   \
        UIElementDefinition<Base> definition;                                                                        \
        if (!_config || !_config->TryGet##Kind##Definition(id, definition)) {                                        \
            Engine::Log::Error("[UISystem] " #Kind " definition not found for id '" + id + "'.");                    \
            return Engine::Task<std::optional<ManagedElement<Interface>>>::FromResult(std::nullopt);                 \
        }                                                                                                            \
        return Show##Kind(std::move(id), definition, std::move(configure), playAnimation);                           \
    }                                                                                                                \
    Engine::Task<std::optional<UISystem::ManagedElement<Interface>>> UISystem::Show##Kind(                           \
        std::string id, UIElementDefinition<Base> definition, Configure configure, bool playAnimation) {             \
        return ShowTransient(State, Tag, std::move(id), std::move(definition), std::move(configure), playAnimation); \
    }

// Each line ties a kind's state to its tag, base class and interface. The tag selects layer, label
// and events, so it has to match the state it is paired with.
UI_SHOW_BY_ID(Popup, _popups, UIElementKind::Popup, BasePopup, IPopup)
UI_SHOW_BY_ID(Overlay, _overlays, UIElementKind::Overlay, BaseOverlay, IOverlay)
UI_SHOW_BY_ID(Banner, _banners, UIElementKind::Banner, BaseBanner, IBanner)
#undef UI_SHOW_BY_ID

template <typename I, typename B>
Engine::Task<std::optional<UISystem::ManagedElement<I>>> UISystem::ShowTransient(KindState<I, B>& kind,
                                                                                 UIElementKind tag, std::string id,
                                                                                 UIElementDefinition<B> definition,
                                                                                 Configure configure,
                                                                                 bool playAnimation) {
    using Result = std::optional<ManagedElement<I>>;
    // A cached instance needs no template, builder or new usage registration, so this path goes
    // straight to configuring and showing it.
    if (auto it = kind.cache.find(id); it != kind.cache.end()) {
        ManagedElement<I> managed = it->second;
        // The lambda captures by reference; id, configure and managed live in this coroutine's
        // frame, which stays suspended until the awaited work is done.
        std::function<Engine::Task<Result>()> cachedShow = [&]() -> Engine::Task<Result> {
            // Done before the visibility test, so showing an element that is already open still
            // brings it to the top of the stack. With a, b, c stacked, showing a gives b, c, a.
            kind.order.AddOrMoveToTail(id);
            if (configure) configure(*managed.Element);
            // An element already on screen has just been reconfigured; returning here avoids a
            // second show and a second opened event.
            if (managed.Element->IsVisible()) co_return managed;
            co_await ShowElementAsync(*managed.Element, playAnimation);
            NotifyOpened(tag, id);
            co_return managed;
        };
        auto shown = ExecuteWithBlockAsync<Result>(std::move(cachedShow));
        co_return co_await shown;
    }

    // Resolved before the block: input stays live while a template loads.
    auto resolving = ResolveTemplateAsync(definition, id);
    // The shared pointer stays in this frame while the element is built, so the raw pointer passed
    // to the builder remains valid throughout.
    std::shared_ptr<const Engine::Template> tmpl = co_await resolving;
    if (!tmpl) {
        Engine::Log::Error(std::string("[UISystem] ") + KindLabel(tag) + " template not found for id '" + id + "'.");
        co_return std::nullopt;
    }
    // Chooses the parent layer by kind. Banners are the fallback branch, so a further transient
    // kind would need its own case here.
    Engine::Transform* content = tag == UIElementKind::Popup     ? _root->Popups()
                                 : tag == UIElementKind::Overlay ? _root->Overlays()
                                                                 : _root->Banners();
    std::function<Engine::Task<Result>()> newShow = [&]() -> Engine::Task<Result> {
        auto creating = CreateElementWithBuilder<B>(tmpl.get(), content, id);
        B* instance = co_await creating;
        // Nothing has been cached, stacked or counted at this point, so a failed creation needs no
        // undoing.
        if (!instance) co_return std::nullopt;
        Engine::Ref<BaseElement> handle(instance);
        // Initialization comes before the caller's configure, which therefore works on an
        // initialized element, and both come before the element is shown.
        co_await instance->InitializeAsync(id);
        if (configure) configure(*instance);
        co_await ShowElementAsync(*instance, playAnimation);
        NotifyOpened(tag, id);
        ManagedElement<I> managed{instance, definition.ResourceId(), id, handle};
        // A definition without a resource id takes no part in usage counting or in the map from
        // resources to elements.
        if (definition.HasResourceId()) {
            RegisterResourceUsage(definition.ResourceId(), id);
            TrackResourceElement(definition.ResourceId(), id, tag);
        }
        // Cache and stack are filled after the show completes. Until then a hide by this id finds
        // no cache entry, and an empty-id hide passes over the element.
        kind.cache.insert_or_assign(id, managed);
        kind.order.AddOrMoveToTail(id);
        co_return managed;
    };
    auto shown = ExecuteWithBlockAsync<Result>(std::move(newShow));
    co_return co_await shown;
}

// Replaces the current screen, or refreshes it when the same id is asked for again. Returns null
// when the template cannot be resolved or the instance cannot be created.
Engine::Task<IScreen*> UISystem::ShowScreen(std::string id, UIElementDefinition<BaseScreen> definition,
                                            Configure configure, bool playAnimation) {
    Engine::Log::Info("[UISystem] ShowScreen called with id '" + id + "'. Current screen: '" +
                      _currentScreenId.value_or("") + "'.");
    // The pointer is set but its handle reads dead: the object was destroyed elsewhere. Dropping
    // the state here makes a request for the same id build a new screen instead of reusing a dead
    // one.
    if (_currentScreen && !_currentScreenHandle) {
        Engine::Log::Warning("[UISystem] Dropping stale current screen reference '" + _currentScreenId.value_or("") +
                             "' before showing '" + id + "'.");
        ClearCurrentScreenState();
    }
    // The same screen is kept rather than rebuilt, and no opened event is sent. With animation it
    // is shown again; without, it is refreshed if it implements IRefreshable, and otherwise just
    // reconfigured.
    if (_currentScreen && _currentScreenId == id) {
        IScreen* current = _currentScreen;
        std::function<Engine::Task<IScreen*>()> again = [&]() -> Engine::Task<IScreen*> {
            if (configure) configure(*current);
            if (playAnimation) {
                co_await ShowElementAsync(*current, true);
            } else if (auto* refreshable = dynamic_cast<IRefreshable*>(current)) {
                co_await refreshable->RefreshAsync();
            }
            co_return current;
        };
        auto shown = ExecuteWithBlockAsync<IScreen*>(std::move(again));
        co_return co_await shown;
    }

    auto resolving = ResolveTemplateAsync(definition, id);
    std::shared_ptr<const Engine::Template> tmpl = co_await resolving;
    // Returning before the old screen is touched leaves it in place when the new template cannot
    // be resolved.
    if (!tmpl) {
        Engine::Log::Error("[UISystem] Failed to resolve screen template for '" + id + "'.");
        co_return nullptr;
    }
    Engine::Log::Info("[UISystem] Resolved screen template for '" + id + "'.");

    std::function<Engine::Task<IScreen*>()> replace = [&]() -> Engine::Task<IScreen*> {
        if (_currentScreen) {
            // Has to come before ClearCurrentScreenState, which resets the resource id and the
            // usage tag read here. The flag is set together with the tag, so the tag holds a value
            // whenever the flag is true.
            if (_hasCurrentScreenResource) UnregisterResourceUsage(_currentScreenResourceId, *_currentScreenUsageTag);
            IScreen* previous = _currentScreen;
            Engine::Ref<BaseElement> previousHandle = _currentScreenHandle;
            // Life is tested again because awaiting the template gave the old screen time to be
            // destroyed after the stale check above.
            const bool alive = static_cast<bool>(previousHandle);
            const std::string previousId = _currentScreenId.value_or("");
            // Cleared before the first wait, so nothing refers to the outgoing screen as current
            // while it hides. Until the new one has been shown, CurrentScreenId is empty and popup
            // events carry the name "unknown".
            ClearCurrentScreenState();
            if (alive) {
                Engine::Log::Info("[UISystem] Hiding previous screen '" + previousId + "' before showing '" + id +
                                  "'.");
                co_await HideElementAsync(*previous, playAnimation);
                // Hiding may suspend, and the screen can be destroyed meanwhile, so the handle is
                // tested once more before disposal.
                if (previousHandle) co_await previous->DisposeAsync();
            } else {
                Engine::Log::Warning("[UISystem] Previous screen '" + previousId +
                                     "' was already destroyed while showing '" + id + "'.");
            }
        }
        auto creating = CreateElementWithBuilder<BaseScreen>(tmpl.get(), _root->Screens(), id);
        BaseScreen* instance = co_await creating;
        // The previous screen is already gone here, so a failed creation leaves the system without
        // a current screen.
        if (!instance) {
            Engine::Log::Error("[UISystem] Failed to create screen instance for '" + id + "'.");
            co_return nullptr;
        }
        Engine::Log::Info("[UISystem] Created screen instance for '" + id + "'.");
        Engine::Ref<BaseElement> handle(instance);
        co_await instance->InitializeAsync(id);
        if (configure) configure(*instance);
        co_await ShowElementAsync(*instance, playAnimation);
        // The current-screen fields are set before the event is sent, so a listener that asks for
        // CurrentScreenId reads the new id.
        _currentScreen = instance;
        _currentScreenHandle = handle;
        _currentScreenId = id;
        if (_eventBus) _eventBus->NotifyScreenOpened(id);
        if (definition.HasResourceId()) {
            RegisterResourceUsage(definition.ResourceId(), id);
            TrackResourceElement(definition.ResourceId(), id, UIElementKind::Screen);
            _currentScreenResourceId = definition.ResourceId();
            // The tag repeats the owner name given to RegisterResourceUsage, so that the next
            // replacement releases the same entry.
            _currentScreenUsageTag = id;
            _hasCurrentScreenResource = true;
        } else {
            _currentScreenUsageTag.reset();
            _hasCurrentScreenResource = false;
        }
        co_return instance;
    };
    auto shown = ExecuteWithBlockAsync<IScreen*>(std::move(replace));
    co_return co_await shown;
}

// Until Initialize has made a blocker the work is started directly and input is not held back.
Engine::Task<> UISystem::ExecuteWithBlockAsync(std::function<Engine::Task<>()> work) {
    if (!_inputBlocker) return work();
    return _inputBlocker->ExecuteAsync(std::move(work));
}

template <typename T>
Engine::Task<T> UISystem::ExecuteWithBlockAsync(std::function<Engine::Task<T>()> work) {
    if (!_inputBlocker) return work();
    return _inputBlocker->ExecuteAsync<T>(std::move(work));
}

Engine::Task<> UISystem::ShowElementAsync(IUIElement& element, bool playAnimation) {
    return element.ShowAsync(playAnimation);
}

Engine::Task<> UISystem::HideElementAsync(IUIElement& element, bool playAnimation) {
    return element.HideAsync(playAnimation);
}

// An object whose destruction has begun counts as dead even while IsAlive still holds. Null gives
// false.
bool UISystem::IsElementAlive(const BaseElement* element) {
    return element && element->IsAlive() && !element->GetGameObject().IsDestroying();
}

// Forgets the current screen without hiding or disposing it and without lowering usage counts. A
// caller that needs any of these has to read the fields first, as ShowScreen does.
void UISystem::ClearCurrentScreenState() {
    _currentScreen = nullptr;
    _currentScreenHandle = nullptr;
    _currentScreenId.reset();
    _currentScreenUsageTag.reset();
    _currentScreenResourceId = ResourceId();
    _hasCurrentScreenResource = false;
}

std::string UISystem::ScreenNameForEvents() const {
    return _currentScreenId.value_or("unknown");
}

// Reports popups and overlays, together with the screen they opened over. Banners send nothing,
// and ShowScreen reports screens itself.
void UISystem::NotifyOpened(UIElementKind kind, const std::string& id) {
    if (!_eventBus) return;
    if (kind == UIElementKind::Popup) _eventBus->NotifyPopupOpened(ScreenNameForEvents(), id);
    if (kind == UIElementKind::Overlay) _eventBus->NotifyOverlayOpened(ScreenNameForEvents(), id);
}

void UISystem::NotifyClosed(UIElementKind kind, const std::string& id) {
    if (!_eventBus) return;
    if (kind == UIElementKind::Popup) _eventBus->NotifyPopupClosed(ScreenNameForEvents(), id);
    if (kind == UIElementKind::Overlay) _eventBus->NotifyOverlayClosed(ScreenNameForEvents(), id);
}

// --- hide --------------------------------------------------------------------------------------------------

Engine::Task<bool> UISystem::HideAsync(std::string id, bool playAnimation) {
    std::string top;
    // An empty id means the topmost transient element, by kind first and then by recency. With
    // popups a, b and overlay c open, three calls close b, a and c. The current screen is not part
    // of this, so the result is false once all three stacks are empty.
    if (id.empty()) {
        if (_popups.order.TryPeekLast(top)) {
            co_await HidePopupById(top, playAnimation);
            co_return true;
        }
        if (_overlays.order.TryPeekLast(top)) {
            co_await HideOverlayById(top, playAnimation);
            co_return true;
        }
        if (_banners.order.TryPeekLast(top)) {
            co_await HideBannerById(top, playAnimation);
            co_return true;
        }
        co_return false;
    }
    // Hiding the current screen does not dispose it or clear its state: it stays the current
    // screen, and CurrentScreenId still names it.
    if (_currentScreen && _currentScreenId == id) {
        if (!_currentScreenHandle) {
            ClearCurrentScreenState();
            co_return false;
        }
        IScreen* current = _currentScreen;
        std::function<Engine::Task<>()> hide = [current, playAnimation]() {
            return HideElementAsync(*current, playAnimation);
        };
        auto hiding = ExecuteWithBlockAsync(std::move(hide));
        co_await hiding;
        co_return true;
    }
    // The test is on the cache, which also keeps hidden elements, so true means that the id was
    // found rather than that it was visible.
    if (_popups.cache.count(id)) {
        co_await HidePopupById(id, playAnimation);
        co_return true;
    }
    if (_overlays.cache.count(id)) {
        co_await HideOverlayById(id, playAnimation);
        co_return true;
    }
    if (_banners.cache.count(id)) {
        co_await HideBannerById(id, playAnimation);
        co_return true;
    }
    co_return false;
}

template <typename I, typename B>
Engine::Task<> UISystem::HideTransientById(KindState<I, B>& kind, UIElementKind tag, std::string id,
                                           bool playAnimation) {
    auto it = kind.cache.find(id);
    if (it == kind.cache.end()) co_return;
    // A copy, so that the element and its handle stay usable here even if the cache entry is
    // removed during the wait.
    ManagedElement<I> managed = it->second;
    std::function<Engine::Task<>()> hide = [&]() -> Engine::Task<> {
        // The closed event goes out before the hide animation starts.
        NotifyClosed(tag, id);
        // A cached instance destroyed behind the system's back cannot be hidden; its id still leaves the
        // stack so that the back action moves on to the next element.
        if (managed.Handle) co_await HideElementAsync(*managed.Element, playAnimation);
        // Runs after the hide has finished, so the id stays on the stack if hiding throws. The
        // cache entry is kept, which lets the next show reuse the instance.
        kind.order.TryRemove(id);
    };
    auto hiding = ExecuteWithBlockAsync(std::move(hide));
    co_await hiding;
}

Engine::Task<> UISystem::HidePopupById(std::string id, bool playAnimation) {
    return HideTransientById(_popups, UIElementKind::Popup, std::move(id), playAnimation);
}

Engine::Task<> UISystem::HideOverlayById(std::string id, bool playAnimation) {
    return HideTransientById(_overlays, UIElementKind::Overlay, std::move(id), playAnimation);
}

Engine::Task<> UISystem::HideBannerById(std::string id, bool playAnimation) {
    return HideTransientById(_banners, UIElementKind::Banner, std::move(id), playAnimation);
}

// Covers popups alone and plays the animation, unlike the back action, which also reaches overlays
// and banners and plays none.
Engine::Task<> UISystem::HideTopPopup() {
    std::string top;
    if (_popups.order.TryPeekLast(top)) co_await HidePopupById(top, true);
}

Engine::Task<bool> UISystem::HandleBackAsync() {
    return HideAsync("", false);
}

// Works from the top of each stack down. The loops end because each hide takes its id off the
// stack, so every stacked id must also be cached: HideTransientById returns early for an uncached
// id and leaves the stack as it was.
Engine::Task<> UISystem::HideAllTransientAsync() {
    std::string top;
    while (_popups.order.TryPeekLast(top)) co_await HidePopupById(top, false);
    while (_overlays.order.TryPeekLast(top)) co_await HideOverlayById(top, false);
    while (_banners.order.TryPeekLast(top)) co_await HideBannerById(top, false);
}

// --- back action -------------------------------------------------------------------------------------------

void UISystem::OnEnable() {
    SubscribeCancelAction();
}

void UISystem::OnDisable() {
    UnsubscribeCancelAction();
}

void UISystem::SubscribeCancelAction() {
    Engine::Application* app = Engine::Application::Current();
    // Without a running application there is no back action to listen to; _cancelAction stays
    // null, which UnsubscribeCancelAction accepts.
    if (!app) return;
    _cancelAction = std::make_unique<Engine::BackAction>(*app);
    // The callback captures this, so the subscription must be dropped before the system goes away.
    // Subscribing precedes Enable, so the handler is in place when input starts.
    _cancelSubscription = _cancelAction->Performed().Subscribe([this] { OnCancel(); });
    _cancelAction->Enable();
}

void UISystem::UnsubscribeCancelAction() {
    if (!_cancelAction) return;
    // The subscription is released before the action it belongs to is disabled and destroyed.
    _cancelSubscription = {};
    _cancelAction->Disable();
    _cancelAction.reset();
}

void UISystem::OnCancel() {
    // Drops presses that arrive while an earlier one is still being handled; otherwise one
    // impatient double press would start two hides at once.
    if (_isHandlingBack) return;
    HandleBackButtonAsync().Forget();
}

Engine::Task<> UISystem::HandleBackButtonAsync() {
    _isHandlingBack = true;
    // The system can be destroyed while the hide is suspended. This handle is tested before the
    // flag is written, so a dead object's member is left alone.
    Engine::Ref<UISystem> self(this);
    try {
        co_await HideAsync("", false);
    } catch (...) {
        // The flag is lowered on failure too; left raised, it would make OnCancel ignore every
        // later press.
        if (self) _isHandlingBack = false;
        throw;
    }
    if (self) _isHandlingBack = false;
}

}  // namespace ZAV::Runtime::Services
