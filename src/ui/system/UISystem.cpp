/*
 * Turns an id into a visible element and back. ShowAsync settles the kind, then either replaces
 * the single current screen in ShowScreen or hands the id to the stack of that kind, which works
 * through the hooks built in HooksFor. Hiding and the back action go the other way, from an id or
 * the top of the stacks to HideById. Initialize must have built the layers before anything can be
 * shown. Most coroutines here take a lifetime token first and test it after a wait, since the
 * system may be destroyed meanwhile.
 */
#include "ui/system/UISystem.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/di/Resolver.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/ui/BackAction.h"
#include "events/EventBus.h"
#include "ui/elements/BaseBanner.h"
#include "ui/elements/BaseOverlay.h"
#include "ui/elements/BasePopup.h"
#include "ui/elements/BaseScreen.h"
#include "ui/elements/IRefreshable.h"

namespace ZAV::Runtime::Services {

namespace {

// Left undefined on purpose of the type check: a kind without a specialization fails to compile.
// Each row binds a base class to its log label and its lookup in UIConfig. BaseScreen has none,
// because screens do not go through Show.
template <typename B>
struct KindRow;
template <>
struct KindRow<BasePopup> {
    static constexpr const char* label = "Popup";
    static bool Find(const UIConfig& config, const std::string& id, UIElementDefinition<BasePopup>& out) {
        return config.TryGetPopupDefinition(id, out);
    }
};
template <>
struct KindRow<BaseOverlay> {
    static constexpr const char* label = "Overlay";
    static bool Find(const UIConfig& config, const std::string& id, UIElementDefinition<BaseOverlay>& out) {
        return config.TryGetOverlayDefinition(id, out);
    }
};
template <>
struct KindRow<BaseBanner> {
    static constexpr const char* label = "Banner";
    static bool Find(const UIConfig& config, const std::string& id, UIElementDefinition<BaseBanner>& out) {
        return config.TryGetBannerDefinition(id, out);
    }
};

// Pairs the interface pointer with the life of its BaseElement, so the holder of the reference can
// tell when the element is gone. A null element, or one that is not a BaseElement, gives an empty
// reference.
UIElementRef RefOf(IUIElement* element) {
    auto* base = dynamic_cast<BaseElement*>(element);
    if (!base) return {};
    return UIElementRef(element, base->Life());
}

}  // namespace

// HooksFor runs here before _lifetime, declared after the stacks, is constructed. That works
// because the hooks only store this and read members when they are called, so HooksFor itself must
// not use later members.
UISystem::UISystem()
    : _popups(UIElementKind::Popup, HooksFor<IPopup, BasePopup>(UIElementKind::Popup)),
      _overlays(UIElementKind::Overlay, HooksFor<IOverlay, BaseOverlay>(UIElementKind::Overlay)),
      _banners(UIElementKind::Banner, HooksFor<IBanner, BaseBanner>(UIElementKind::Banner)) {}

// Ends the tokens before any member is destroyed, so a coroutine that resumes afterwards sees its
// token false and stops.
UISystem::~UISystem() {
    _lifetime.End();
}

// Builds the callbacks through which a stack reaches templates, the builder, the input blocker and
// the event bus without knowing UISystem. Their parameters are taken by value because a coroutine
// keeps only its own copies across a wait.
template <typename I, typename B>
typename UIElementStack<I, B>::Hooks UISystem::HooksFor(UIElementKind kind) {
    typename UIElementStack<I, B>::Hooks hooks;
    using TemplatePtr = std::shared_ptr<const Engine::Template>;
    hooks.resolve = [this](std::string id, UIElementDefinition<B> definition) -> Engine::Task<TemplatePtr> {
        const auto life = _lifetime.Token();
        auto resolving = _templates.ResolveAsync(definition, id);
        TemplatePtr tmpl = co_await resolving;
        // Teardown during the wait ends quietly with null; only a template that really is missing
        // is logged.
        if (!life) co_return nullptr;
        if (!tmpl) {
            Engine::Log::Error(std::string("[UISystem] ") + KindRow<B>::label + " template not found for id '" + id +
                               "'.");
        }
        co_return tmpl;
    };
    hooks.create = [this](TemplatePtr tmpl, std::string id) -> Engine::Task<B*> {
        const auto life = _lifetime.Token();
        // The layer follows from B at compile time, with banners as the remaining case. _root is
        // dereferenced untested, which holds because Show refuses to reach a stack before the
        // layers exist.
        Engine::Transform* content = std::is_same_v<B, BasePopup>     ? _root->Popups()
                                     : std::is_same_v<B, BaseOverlay> ? _root->Overlays()
                                                                      : _root->Banners();
        auto creating = CreateElementWithBuilder<B>(tmpl, content, id);
        B* instance = co_await creating;
        if (!life || !instance) co_return nullptr;
        // The element can be destroyed while it initializes. The handle notices that, so the last
        // line returns null instead of a dangling pointer.
        Engine::Ref<BaseElement> handle(instance);
        auto initializing = instance->InitializeAsync(id);
        co_await initializing;
        co_return life&& handle ? instance : nullptr;
    };
    hooks.cached = [this, kind](const ManagedElement<I>& managed) {
        // An element whose definition names no resource has no usage to count or track.
        if (managed.ResourceId.empty()) return;
        _templates.RegisterUsage(managed.ResourceId, managed.OwnerId);
        _templates.Track(managed.ResourceId, managed.OwnerId, kind);
    };
    hooks.block = [this](std::function<Engine::Task<>()> work) { return ExecuteWithBlockAsync(std::move(work)); };
    hooks.opened = [this, kind](const std::string& id) { NotifyOpened(kind, id); };
    hooks.closed = [this, kind](const std::string& id) { NotifyClosed(kind, id); };
    return hooks;
}

// These specializations map a base class to its stack member. They must stay above the explicit
// instantiations of Show and HideById, because a specialization has to be declared before its
// first use.
template <>
UIElementStack<IPopup, BasePopup>& UISystem::StackOf<BasePopup>() {
    return _popups;
}
template <>
UIElementStack<IOverlay, BaseOverlay>& UISystem::StackOf<BaseOverlay>() {
    return _overlays;
}
template <>
UIElementStack<IBanner, BaseBanner>& UISystem::StackOf<BaseBanner>() {
    return _banners;
}

void UISystem::Construct(Engine::Resolver& resolver) {
    // The bus is optional: the notifications below test it and are skipped without one.
    _eventBus = resolver.TryResolve<Core::EventBus>();
}

void UISystem::ConfigureTemplates(std::shared_ptr<Engine::TemplateRegistry> templates) {
    _templates.SetTemplates(std::move(templates));
}

std::vector<Engine::Transform*> UISystem::ShakeTargets() const {
    if (!_root) return {};
    return _root->ShakeTargets();
}

void UISystem::Initialize(std::shared_ptr<UIConfig> config, Engine::Camera* camera,
                          std::shared_ptr<IUIElementFactory> factory) {
    if (_root) {
        // A second set of layers would orphan the running input blocker and every element shown so far.
        Engine::Log::Warning("[UISystem] Initialize called again; the UI system is already initialized.");
        return;
    }
    // Arguments are kept even when a check below stops the call, so a retry needs only what was
    // missing. A call with just the configuration ends at the factory check; a second one with
    // factory and camera then builds the layers.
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
    _templates.SetConfig(_config);
    // _root doubles as the mark of a finished Initialize, so it is set only after the checks have
    // passed. It also has to come before the blocker, which takes its pointer.
    _root = std::make_unique<UILayerRootProvider>();
    _root->Initialize(_uiCamera.Get(), _config.get());
    _inputBlocker = std::make_shared<UIInputBlocker>(_root.get());
    _elementBuilder = std::make_unique<UIElementBuilder>(_config, _factory);
}

// Covers the three stacks only; the current screen is not counted as cached.
bool UISystem::IsCached(const std::string& id) const {
    return _popups.Holds(id) || _overlays.Holds(id) || _banners.Holds(id);
}

// --- show --------------------------------------------------------------------------------------------------

Engine::Task<UIElementRef> UISystem::ShowAsync(std::string id, Configure configure, bool playAnimation) {
    if (id.empty()) {
        Engine::Log::Warning("[UISystem] ShowAsync called with null or empty id.");
        co_return UIElementRef{};
    }
    if (!_root) {
        // Before Initialize, or after one that stopped: there are no layers to build into.
        Engine::Log::Error("[UISystem] UIElementBuilder is not initialized.");
        co_return UIElementRef{};
    }
    // A cached (or arriving) instance decides first, so that an id cached as a popup is shown as one even
    // when a screen row has the same id; then the rows in the order screen, popup, overlay, banner.
    std::optional<UIElementKind> kind = HeldKindOf(id);
    if (!kind) kind = ConfiguredKindOf(id);
    if (!kind) {
        Engine::Log::Error("[UISystem] ShowAsync: Unknown id '" + id + "'.");
        co_return UIElementRef{};
    }
    switch (*kind) {
        case UIElementKind::Screen: {
            UIElementDefinition<BaseScreen> screen;
            // The result needs no test: HeldKindOf never answers Screen, so this case is reached
            // only after ConfiguredKindOf has just found the row.
            _config->TryGetScreenDefinition(id, screen);
            auto showing = ShowScreen(id, screen, std::move(configure), playAnimation);
            // A failed show yields a null screen, which RefOf turns into an empty reference.
            co_return RefOf(co_await showing);
        }
        case UIElementKind::Popup: {
            auto showing = ShowRef<BasePopup>(id, std::move(configure), playAnimation);
            co_return co_await showing;
        }
        case UIElementKind::Overlay: {
            auto showing = ShowRef<BaseOverlay>(id, std::move(configure), playAnimation);
            co_return co_await showing;
        }
        case UIElementKind::Banner: {
            auto showing = ShowRef<BaseBanner>(id, std::move(configure), playAnimation);
            co_return co_await showing;
        }
    }
    co_return UIElementRef{};
}

// Example: an id with both a screen row and a popup row is opened as a screen by ShowAsync when
// nothing is held. If Show<BasePopup> put it up earlier, this answers Popup and the screen row is
// not consulted.
std::optional<UIElementKind> UISystem::HeldKindOf(const std::string& id) const {
    if (_popups.Holds(id) || _popups.IsShowing(id)) return UIElementKind::Popup;
    if (_overlays.Holds(id) || _overlays.IsShowing(id)) return UIElementKind::Overlay;
    if (_banners.Holds(id) || _banners.IsShowing(id)) return UIElementKind::Banner;
    return std::nullopt;
}

// Only the hit matters here; the row itself is dropped and looked up again by the path that shows
// the kind.
std::optional<UIElementKind> UISystem::ConfiguredKindOf(const std::string& id) const {
    if (UIElementDefinition<BaseScreen> row; _config->TryGetScreenDefinition(id, row)) return UIElementKind::Screen;
    if (UIElementDefinition<BasePopup> row; _config->TryGetPopupDefinition(id, row)) return UIElementKind::Popup;
    if (UIElementDefinition<BaseOverlay> row; _config->TryGetOverlayDefinition(id, row)) return UIElementKind::Overlay;
    if (UIElementDefinition<BaseBanner> row; _config->TryGetBannerDefinition(id, row)) return UIElementKind::Banner;
    return std::nullopt;
}

// Strips the typed result of Show down to the common reference; an empty optional becomes an empty
// reference.
template <typename B>
Engine::Task<UIElementRef> UISystem::ShowRef(std::string id, Configure configure, bool playAnimation) {
    auto showing = Show<B>(std::move(id), std::move(configure), playAnimation);
    auto shown = co_await showing;
    co_return shown ? RefOf(shown->Element) : UIElementRef{};
}

// Not a coroutine: a refusal returns a finished task, and otherwise the stack's own task is passed
// on. It repeats the _root test because callers can reach it without ShowAsync. That test also
// covers _config, since the layers are built only once a configuration is set.
template <typename B>
Engine::Task<std::optional<UISystem::ManagedElement<UISystem::InterfaceOf<B>>>> UISystem::Show(std::string id,
                                                                                               Configure configure,
                                                                                               bool playAnimation) {
    using Result = std::optional<ManagedElement<InterfaceOf<B>>>;
    UIElementDefinition<B> definition;
    if (!_root) {
        Engine::Log::Error("[UISystem] UIElementBuilder is not initialized.");
        return Engine::Task<Result>::FromResult(std::nullopt);
    }
    if (!KindRow<B>::Find(*_config, id, definition)) {
        Engine::Log::Error(std::string("[UISystem] ") + KindRow<B>::label + " definition not found for id '" + id +
                           "'.");
        return Engine::Task<Result>::FromResult(std::nullopt);
    }
    return StackOf<B>().ShowAsync(std::move(id), std::move(definition), std::move(configure), playAnimation);
}

// The template body lives in this source file, so other files can link only to the kinds
// instantiated here. A new kind needs its own line, and so does HideById below.
template Engine::Task<std::optional<UISystem::ManagedElement<IPopup>>> UISystem::Show<BasePopup>(std::string, Configure,
                                                                                                 bool);
template Engine::Task<std::optional<UISystem::ManagedElement<IOverlay>>> UISystem::Show<BaseOverlay>(std::string,
                                                                                                     Configure, bool);
template Engine::Task<std::optional<UISystem::ManagedElement<IBanner>>> UISystem::Show<BaseBanner>(std::string,
                                                                                                   Configure, bool);

// Either shows the current screen again or replaces it. Replacement runs in a fixed order: resolve
// the template, hide and dispose of the old screen, then create, initialize, configure and show
// the new one, and only then make it current. Null means the screen was not shown or did not
// survive.
Engine::Task<IScreen*> UISystem::ShowScreen(std::string id, UIElementDefinition<BaseScreen> definition,
                                            Configure configure, bool playAnimation) {
    const auto life = _lifetime.Token();
    Engine::Log::Info("[UISystem] ShowScreen called with id '" + id + "'. Current screen: '" +
                      _currentScreenId.value_or("") + "'.");
    // A set pointer with a dead handle means the screen was destroyed elsewhere. It must be
    // forgotten before the id comparison below, or showing the same id would call into the
    // destroyed screen.
    if (_currentScreen && !_currentScreenHandle) {
        Engine::Log::Warning("[UISystem] Dropping stale current screen reference '" + _currentScreenId.value_or("") +
                             "' before showing '" + id + "'.");
        ClearCurrentScreenState();
    }
    // The same id reuses the instance: configure runs again, then an animated call replays the
    // show, while an unanimated one only refreshes a screen that implements IRefreshable.
    if (_currentScreen && _currentScreenId == id) {
        IScreen* current = _currentScreen;
        // Local copies, because the member state may be cleared or replaced during the waits; the
        // handle then decides whether the pointer may still be returned.
        Engine::Ref<BaseElement> handle = _currentScreenHandle;
        auto again = ExecuteWithBlockAsync([&]() -> Engine::Task<> {
            if (configure) configure(*current);
            // configure is the caller's code and may have destroyed the screen.
            if (!handle) co_return;
            if (playAnimation) {
                auto showing = current->ShowAsync(true);
                co_await showing;
            } else if (auto* refreshable = dynamic_cast<IRefreshable*>(current)) {
                auto refreshing = refreshable->RefreshAsync();
                co_await refreshing;
            }
        });
        co_await again;
        co_return handle ? current : nullptr;
    }

    // Resolved before the old screen is touched, so a missing template leaves the current screen
    // and its state as they were.
    auto resolving = _templates.ResolveAsync(definition, id);
    std::shared_ptr<const Engine::Template> tmpl = co_await resolving;
    if (!life) co_return nullptr;
    if (!tmpl) {
        Engine::Log::Error("[UISystem] Failed to resolve screen template for '" + id + "'.");
        co_return nullptr;
    }
    Engine::Log::Info("[UISystem] Resolved screen template for '" + id + "'.");

    // Written as the last step of the work, so every early exit leaves it null.
    IScreen* shown = nullptr;
    auto replace = ExecuteWithBlockAsync([&]() -> Engine::Task<> {
        if (_currentScreen) {
            // The usage has to be released while the resource id and tag are still set;
            // ClearCurrentScreenState resets both.
            if (_hasCurrentScreenResource)
                _templates.UnregisterUsage(_currentScreenResourceId, *_currentScreenUsageTag);
            // The old screen is moved into locals and the state cleared before the first wait.
            // While the swap runs there is no current screen, so CurrentScreenId is empty and
            // events carry the name "unknown".
            IScreen* previous = _currentScreen;
            Engine::Ref<BaseElement> previousHandle = _currentScreenHandle;
            const std::string previousId = _currentScreenId.value_or("");
            ClearCurrentScreenState();
            if (previousHandle) {
                Engine::Log::Info("[UISystem] Hiding previous screen '" + previousId + "' before showing '" + id +
                                  "'.");
                auto hiding = previous->HideAsync(playAnimation);
                co_await hiding;
                // Tested again because the screen may be destroyed during its hide, and disposing
                // is a call on the object.
                if (previousHandle) {
                    auto disposing = previous->DisposeAsync();
                    co_await disposing;
                }
                // The next step reads _root, which is gone once the system has been destroyed.
                if (!life) co_return;
            } else {
                Engine::Log::Warning("[UISystem] Previous screen '" + previousId +
                                     "' was already destroyed while showing '" + id + "'.");
            }
        }
        auto creating = CreateElementWithBuilder<BaseScreen>(tmpl, _root->Screens(), id);
        BaseScreen* instance = co_await creating;
        if (!life) co_return;
        // The old screen has already been disposed of at this point, so a failed creation leaves
        // no current screen.
        if (!instance) {
            Engine::Log::Error("[UISystem] Failed to create screen instance for '" + id + "'.");
            co_return;
        }
        Engine::Log::Info("[UISystem] Created screen instance for '" + id + "'.");
        Engine::Ref<BaseElement> handle(instance);
        auto initializing = instance->InitializeAsync(id);
        co_await initializing;
        if (!life || !handle) co_return;
        // Runs after initialization and before the show, so the caller's settings are in place
        // when the screen starts to appear.
        if (configure) configure(*instance);
        auto showing = instance->ShowAsync(playAnimation);
        co_await showing;
        if (!life || !handle) co_return;
        // The screen becomes current only once its show has finished and it is still alive; an
        // exit before this point leaves the state empty.
        _currentScreen = instance;
        _currentScreenHandle = handle;
        _currentScreenId = id;
        // Sent after the state is set, so a listener that reads CurrentScreenId already finds the
        // new id.
        if (_eventBus) _eventBus->NotifyScreenOpened(id);
        // The resource and the tag are remembered so that the next replacement releases exactly
        // the usage registered here. Without a resource the flag stays false and nothing is
        // released.
        if (definition.HasResourceId()) {
            _templates.RegisterUsage(definition.ResourceId(), id);
            _templates.Track(definition.ResourceId(), id, UIElementKind::Screen);
            _currentScreenResourceId = definition.ResourceId();
            _currentScreenUsageTag = id;
            _hasCurrentScreenResource = true;
        }
        shown = instance;
    });
    co_await replace;
    co_return shown;
}

Engine::Task<> UISystem::ExecuteWithBlockAsync(std::function<Engine::Task<>()> work) {
    // The work stays in this frame (or the blocker's) until it has finished: its captures live in it.
    if (std::shared_ptr<UIInputBlocker> blocker = _inputBlocker) {
        // The local shared pointer keeps the blocker alive through the wait, even if the system
        // lets go of it. Before Initialize there is no blocker and the work runs unblocked.
        auto blocked = blocker->ExecuteAsync(std::move(work));
        co_await blocked;
        co_return;
    }
    auto running = work();
    co_await running;
}

// An object already marked for destruction counts as dead although it still exists. The order
// matters: the game object is asked for only after IsAlive has passed.
bool UISystem::IsElementAlive(const BaseElement* element) {
    return element && element->IsAlive() && !element->GetGameObject().IsDestroying();
}

// Only forgets the screen; it neither hides nor disposes of it, so a caller that still needs the
// pointer or handle copies them first.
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

// Banners raise no event, and ShowScreen reports screens itself.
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

std::optional<std::pair<UIElementKind, std::string>> UISystem::BackOrderTop() const {
    // The back order: the top popup, else the top overlay, else the top banner; never the screen.
    std::string top;
    // Kind outranks time: with popup A opened first and overlay B after it, A is still the one
    // returned.
    if (_popups.TryPeek(top)) return std::pair{UIElementKind::Popup, top};
    if (_overlays.TryPeek(top)) return std::pair{UIElementKind::Overlay, top};
    if (_banners.TryPeek(top)) return std::pair{UIElementKind::Banner, top};
    return std::nullopt;
}

IUIElement* UISystem::HeldElement(UIElementKind kind, const std::string& id) const {
    // A generic lambda, since the three stacks are different types. An entry whose handle is dead
    // counts as absent, so its element is never called.
    auto find = [&id](const auto& stack) -> IUIElement* {
        auto it = stack.Cache().find(id);
        return it != stack.Cache().end() && it->second.Handle ? it->second.Element : nullptr;
    };
    switch (kind) {
        case UIElementKind::Popup:
            return find(_popups);
        case UIElementKind::Overlay:
            return find(_overlays);
        case UIElementKind::Banner:
            return find(_banners);
        case UIElementKind::Screen:
            break;
    }
    return nullptr;
}

// An empty id means the top of the back order. The result tells whether there was something to
// hide, not how the hiding went.
Engine::Task<bool> UISystem::HideAsync(std::string id, bool playAnimation) {
    if (id.empty()) {
        const auto top = BackOrderTop();
        if (!top) co_return false;
        auto hiding = HideKindById(top->first, top->second, playAnimation);
        co_await hiding;
        co_return true;
    }
    if (_currentScreen && _currentScreenId == id) {
        // A screen destroyed elsewhere cannot be hidden; its leftover state is dropped and the
        // caller is told that nothing was hidden.
        if (!_currentScreenHandle) {
            ClearCurrentScreenState();
            co_return false;
        }
        // Hiding does not clear the state: the screen stays current, and its disposal is left to
        // the ShowScreen call that replaces it.
        IScreen* current = _currentScreen;
        auto hiding = ExecuteWithBlockAsync([current, playAnimation]() { return current->HideAsync(playAnimation); });
        co_await hiding;
        co_return true;
    }
    // Unlike HeldKindOf this asks Holds alone, so an id for which only IsShowing is true gives
    // false.
    std::optional<UIElementKind> kind;
    if (_popups.Holds(id)) {
        kind = UIElementKind::Popup;
    } else if (_overlays.Holds(id)) {
        kind = UIElementKind::Overlay;
    } else if (_banners.Holds(id)) {
        kind = UIElementKind::Banner;
    }
    if (!kind) co_return false;
    auto hiding = HideKindById(*kind, id, playAnimation);
    co_await hiding;
    co_return true;
}

// Leads from the kind known at run time to the template chosen at compile time. Screen has no
// stack and gives a finished task; HideAsync deals with screens before it gets here.
Engine::Task<> UISystem::HideKindById(UIElementKind kind, std::string id, bool playAnimation) {
    switch (kind) {
        case UIElementKind::Popup:
            return HideById<BasePopup>(std::move(id), playAnimation);
        case UIElementKind::Overlay:
            return HideById<BaseOverlay>(std::move(id), playAnimation);
        case UIElementKind::Banner:
            return HideById<BaseBanner>(std::move(id), playAnimation);
        case UIElementKind::Screen:
            break;
    }
    return Engine::Task<>::CompletedTask();
}

template <typename B>
Engine::Task<> UISystem::HideById(std::string id, bool playAnimation) {
    return StackOf<B>().HideAsync(std::move(id), playAnimation);
}

template Engine::Task<> UISystem::HideById<BasePopup>(std::string, bool);
template Engine::Task<> UISystem::HideById<BaseOverlay>(std::string, bool);
template Engine::Task<> UISystem::HideById<BaseBanner>(std::string, bool);

// Does nothing without a popup. It plays the animation, whereas the back action hides without one.
Engine::Task<> UISystem::HideTopPopup() {
    std::string top;
    if (!_popups.TryPeek(top)) co_return;
    auto hiding = HideById<BasePopup>(top, true);
    co_await hiding;
}

// True means the press was used up, either by the element or by hiding it. False means all three
// stacks were empty, which leaves the press to the caller; the current screen is not touched.
Engine::Task<bool> UISystem::HandleBackAsync() {
    const auto top = BackOrderTop();
    if (!top) co_return false;
    // An element only its owner closes answers the press itself and stays up.
    if (IUIElement* element = HeldElement(top->first, top->second); element && element->OnBackPressed()) co_return true;
    auto hiding = HideKindById(top->first, top->second, false);
    co_await hiding;
    co_return true;
}

Engine::Task<> UISystem::HideAllTransientAsync() {
    const auto life = _lifetime.Token();
    std::string top;
    // The token comes first in each condition, because reading a stack after the system is
    // destroyed would touch freed memory. The top is read afresh each round, so a popup that joins
    // the stack while another is being hidden is closed too.
    while (life && _popups.TryPeek(top)) {
        auto hiding = HideById<BasePopup>(top, false);
        co_await hiding;
    }
    while (life && _overlays.TryPeek(top)) {
        auto hiding = HideById<BaseOverlay>(top, false);
        co_await hiding;
    }
    while (life && _banners.TryPeek(top)) {
        auto hiding = HideById<BaseBanner>(top, false);
        co_await hiding;
    }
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
    if (!app) return;
    _cancelAction = std::make_unique<Engine::BackAction>(*app);
    // The handler holds a bare this, so the subscription must not outlast the system; OnDisable
    // drops it. It is attached before the action is enabled, so the action has its listener from
    // the start.
    _cancelSubscription = _cancelAction->Performed().Subscribe([this] { OnCancel(); });
    _cancelAction->Enable();
}

void UISystem::UnsubscribeCancelAction() {
    // Makes the call harmless when there was no application to subscribe with, or when it is made
    // twice.
    if (!_cancelAction) return;
    // The subscription goes before the action whose event it belongs to.
    _cancelSubscription = {};
    _cancelAction->Disable();
    _cancelAction.reset();
}

void UISystem::OnCancel() {
    // Presses that arrive while an earlier one is still being handled are dropped, not queued, so
    // quick presses do not close several elements at once.
    if (_isHandlingBack) return;
    HandleBackButtonAsync().Forget();
}

Engine::Task<> UISystem::HandleBackButtonAsync() {
    _isHandlingBack = true;
    const auto life = _lifetime.Token();
    try {
        auto handling = HandleBackAsync();
        co_await handling;
    } catch (...) {
        // The flag is lowered on failure as well, or the back action would stay dead after one
        // exception. It is a member, so it is written only while the system lives.
        if (life) _isHandlingBack = false;
        throw;
    }
    if (life) _isHandlingBack = false;
}

}  // namespace ZAV::Runtime::Services
