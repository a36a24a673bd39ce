/*
 * Declares the UI service along with the state its coroutines share. KindState pairs a cache with
 * an order stack, so one set of templates serves popups, overlays and banners, while the screen
 * has its own fields because there is one at a time. The resource maps tie template resources to
 * the elements built from them and to their usage counts. Initialize has to supply config, camera
 * and factory before elements can be built, and OnEnable and OnDisable switch the back action on
 * and off.
 */
#pragma once
// The one service through which the game shows and hides its UI by id: one current screen, popups,
// overlays and banners cached one instance per id with one stack per kind for the back action, every
// show and hide by id inside the input blocker, opened and closed elements reported on the event bus.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Template.h"
#include "events/fwd.h"
#include "scenes/fwd.h"
#include "ui/IUISystem.h"
#include "ui/UIConfig.h"
#include "ui/UIElementBuilder.h"
#include "ui/UIElementDefinition.h"
#include "ui/UIInputBlocker.h"
#include "ui/UILayerRootProvider.h"
#include "ui/UIOrderTracker.h"
#include "ui/fwd.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "scenes/ESceneId.h"
#include "scenes/IResourceHandle.h"
#include "scenes/ResourceId.h"

namespace Engine {
// Forward declarations suffice because the members are smart pointers; the source file includes
// the full types.
class BackAction;
class TemplateRegistry;
}  // namespace Engine

namespace ZAV::Runtime::Services {

// Being a component, it can be destroyed while one of its tasks is suspended, so code that resumes
// after a wait must not assume that the object still exists.
class UISystem : public Engine::Component, public IUISystem {
public:
    // The kind chooses the layer, the log label and the events of an element.
    enum class UIElementKind { Screen = 0, Overlay = 1, Popup = 2, Banner = 3 };

    // A plain value that is copied out of the cache and into results. It does not own the element,
    // so holding a copy does not keep the element alive.
    template <typename T>
    struct ManagedElement {
        // A raw pointer that can dangle; test Handle before using it.
        T* Element = nullptr;
        std::string ResourceId;
        // The element's id, the same string that is its key in the cache.
        std::string OwnerId;
        // The element's scene-object life: a cached instance destroyed behind the system's back reads dead.
        Engine::Ref<BaseElement> Handle;
    };

    // Names an element built from a resource. The kind is needed besides the id because each kind
    // has its own cache.
    struct ResourceElementRef {
        std::string Id;
        UIElementKind Kind;
        // Compares both members, so the same id as a popup and as an overlay gives two different
        // entries.
        bool operator==(const ResourceElementRef&) const = default;
    };

    UISystem();
    ~UISystem() override;

    void Construct(Engine::Resolver& resolver) override;

    // Returns a reference to the member, whose value changes as screens come and go; copy it to
    // keep it across a wait. It is empty while one screen is being replaced by the next.
    const std::optional<std::string>& CurrentScreenId() const override { return _currentScreenId; }
    // Null until Initialize has built the layers.
    Engine::Transform* Root() const override { return _root ? _root->Root() : nullptr; }
    std::vector<Engine::Transform*> ShakeTargets() const override;
    void Initialize(std::shared_ptr<UIConfig> config = nullptr, Engine::Camera* camera = nullptr,
                    std::shared_ptr<IUIElementFactory> factory = nullptr) override;

    // An empty reference means failure: an empty or unknown id, an unresolved template or a failed
    // creation. The configure callback also runs when an existing element is shown again.
    Engine::Task<UIElementRef> ShowAsync(std::string id, Configure configure = {}, bool playAnimation = false) override;
    // The default empty id closes the topmost transient element. False means that nothing was
    // found to hide.
    Engine::Task<bool> HideAsync(std::string id = "", bool playAnimation = false) override;
    Engine::Task<bool> HandleBackAsync() override;
    Engine::Task<> HideAllTransientAsync() override;

    // Where templates come from: the resource manager, which the lifecycle service keeps in step with the
    // scenes. Each argument may be absent.
    void ConfigureResources(std::shared_ptr<IResourceManager> resourceManager,
                            std::shared_ptr<OnDemandResourceProfile> onDemandProfile,
                            std::shared_ptr<IResourceLifecycleService> lifecycleService);
    // Development and test builds without a resource manager: a row's resource id is the key of its
    // template in the registry.
    void ConfigureTemplates(std::shared_ptr<Engine::TemplateRegistry> templates);
    // Usage count per owner tag ("UI:" + element id) of one template resource; 0 when absent.
    int32_t ResourceUsageCount(const ResourceId& resourceId, const std::string& ownerId) const;
    // Looks at the handles alone; a template present just in _templateCache does not count.
    bool HoldsTemplate(const ResourceId& resourceId) const { return _templateHandles.count(resourceId) != 0; }
    // Replaces the bus found by Construct. Passing null turns event reporting off.
    void SetEventBus(std::shared_ptr<Core::EventBus> eventBus) { _eventBus = std::move(eventBus); }

    // The returned pointer is not owned by the caller, and showing another screen disposes the
    // object behind it. ShowAsync gives a reference that follows the element's life instead.
    Engine::Task<IScreen*> ShowScreen(std::string id, UIElementDefinition<BaseScreen> definition,
                                      Configure configure = {}, bool playAnimation = false);
    // For each transient kind the first overload finds the definition in the config and the second
    // takes it from the caller. An empty optional means that no element was shown.
    Engine::Task<std::optional<ManagedElement<IPopup>>> ShowPopup(std::string id, Configure configure = {},
                                                                  bool playAnimation = false);
    Engine::Task<std::optional<ManagedElement<IPopup>>> ShowPopup(std::string id,
                                                                  UIElementDefinition<BasePopup> definition,
                                                                  Configure configure = {}, bool playAnimation = false);
    Engine::Task<std::optional<ManagedElement<IOverlay>>> ShowOverlay(std::string id, Configure configure = {},
                                                                      bool playAnimation = false);
    Engine::Task<std::optional<ManagedElement<IOverlay>>> ShowOverlay(std::string id,
                                                                      UIElementDefinition<BaseOverlay> definition,
                                                                      Configure configure = {},
                                                                      bool playAnimation = false);
    Engine::Task<std::optional<ManagedElement<IBanner>>> ShowBanner(std::string id, Configure configure = {},
                                                                    bool playAnimation = false);
    Engine::Task<std::optional<ManagedElement<IBanner>>> ShowBanner(std::string id,
                                                                    UIElementDefinition<BaseBanner> definition,
                                                                    Configure configure = {},
                                                                    bool playAnimation = false);

    Engine::Task<> HideTopPopup();
    Engine::Task<> HidePopupById(std::string id, bool playAnimation = false);
    Engine::Task<> HideOverlayById(std::string id, bool playAnimation = false);
    Engine::Task<> HideBannerById(std::string id, bool playAnimation = false);

    // These two go directly to the element, without input block, event or stack change. The
    // element is taken by reference and has to live until the task ends.
    static Engine::Task<> ShowElementAsync(IUIElement& element, bool playAnimation);
    static Engine::Task<> HideElementAsync(IUIElement& element, bool playAnimation);
    // Only for an element known not to be freed; the system itself tests its held elements by handle.
    static bool IsElementAlive(const BaseElement* element);

    // Read access for callers that inspect the stacks (the developer tools, tests).
    const UIOrderTracker& PopupOrder() const { return _popups.order; }
    const UIOrderTracker& OverlayOrder() const { return _overlays.order; }
    const UIOrderTracker& BannerOrder() const { return _banners.order; }
    // Null until Initialize has completed.
    UIInputBlocker* InputBlocker() const { return _inputBlocker.get(); }
    bool IsCached(const std::string& id) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // B appears in no member; it ties the state to its base class, so the templates below accept
    // just a definition of the matching kind.
    template <typename I, typename B>
    struct KindState {
        // Keyed by element id. Hidden elements remain here for reuse.
        std::unordered_map<std::string, ManagedElement<I>> cache;
        // Ids in the order they were last shown, newest at the tail. An id leaves when its element
        // is hidden, while its cache entry stays.
        UIOrderTracker order;
    };

    template <typename I, typename B>
    Engine::Task<std::optional<ManagedElement<I>>> ShowTransient(KindState<I, B>& kind, UIElementKind tag,
                                                                 std::string id, UIElementDefinition<B> definition,
                                                                 Configure configure, bool playAnimation);
    template <typename I, typename B>
    Engine::Task<> HideTransientById(KindState<I, B>& kind, UIElementKind tag, std::string id, bool playAnimation);

    // A null template makes the show methods give up before an element is created.
    template <typename B>
    Engine::Task<std::shared_ptr<const Engine::Template>> ResolveTemplateAsync(UIElementDefinition<B> definition,
                                                                               std::string id,
                                                                               bool allowAnySceneDeclared = false);
    template <typename B>
    bool TryResolveResourceId(const UIElementDefinition<B>& definition, const std::string& id, ResourceId& resourceId);
    bool IsResourceAvailable(const ResourceId& resourceId, bool allowAnySceneDeclared = false) const;
    // Calls are paired by owner id: a screen registers under its id after it is shown and is
    // unregistered under the same id when it is replaced.
    void RegisterResourceUsage(const ResourceId& resourceId, const std::string& ownerId);
    void UnregisterResourceUsage(const ResourceId& resourceId, const std::string& ownerId);
    void UnregisterAllUsage(const ResourceId& resourceId);
    void UnregisterCurrentScreenUsage();
    void TrackResourceElement(const ResourceId& resourceId, const std::string& id, UIElementKind kind);
    void HandleSceneResourcesReleasing(ESceneId sceneId, const std::vector<ResourceId>& resourceIds);
    void RemoveManagedElementsForResource(const ResourceId& resourceId);
    Engine::Task<> ReleaseCachedTemplateAsync(ResourceId resourceId);
    Engine::Task<> ReleaseLoadedTemplatesAsync();
    // Static and given a handle rather than a pointer, so it needs neither the system nor a
    // guarantee that the element is alive.
    static Engine::Task<> HideAndDisposeAsync(Engine::Ref<BaseElement> element);
    void PrewarmElementsForResources(const std::vector<ResourceId>& resources);
    template <typename I, typename B>
    void PrewarmKindForResource(KindState<I, B>& kind, UIElementKind tag, const std::vector<UIElementEntry>& rows,
                                const ResourceId& resourceId, Engine::CancellationToken token);
    template <typename I, typename B>
    Engine::Task<> PrepareElementAsync(KindState<I, B>& kind, UIElementKind tag, std::string id,
                                       UIElementDefinition<B> definition, Engine::CancellationToken token);
    void ScheduleScenePrewarm(std::vector<ResourceId> resources, ESceneId sceneId);
    Engine::Task<> RunScenePrewarmAsync(std::vector<ResourceId> resources, ESceneId sceneId, int32_t ticket,
                                        Engine::CancellationToken token);
    bool ShouldPrewarmSceneResources(ESceneId sceneId) const;
    void CancelPrewarm();
    template <typename T>
    Engine::Task<T*> CreateElementWithBuilder(const Engine::Template* tmpl, Engine::Transform* layerRoot,
                                              const std::string& id);

    // The work is passed as a callable rather than a started task, so that the blocker decides
    // when it begins.
    Engine::Task<> ExecuteWithBlockAsync(std::function<Engine::Task<>()> work);
    template <typename T>
    Engine::Task<T> ExecuteWithBlockAsync(std::function<Engine::Task<T>()> work);

    void ClearCurrentScreenState();
    std::string ScreenNameForEvents() const;
    void NotifyOpened(UIElementKind kind, const std::string& id);
    void NotifyClosed(UIElementKind kind, const std::string& id);

    void SubscribeCancelAction();
    void UnsubscribeCancelAction();
    void OnCancel();
    Engine::Task<> HandleBackButtonAsync();

    std::shared_ptr<Core::EventBus> _eventBus;
    // Held as a reference that is tested in Initialize before the layers are built on it.
    Engine::Ref<Engine::Camera> _uiCamera;
    // Declared before _inputBlocker, which receives its raw pointer. Members are destroyed in
    // reverse order, so the blocker goes first; keep this order.
    std::unique_ptr<UILayerRootProvider> _root;
    // Shared with the element builder, as is the factory below.
    std::shared_ptr<UIConfig> _config;
    std::shared_ptr<IUIElementFactory> _factory;
    std::shared_ptr<IResourceManager> _resourceManager;
    std::shared_ptr<OnDemandResourceProfile> _onDemandProfile;
    std::shared_ptr<IResourceLifecycleService> _resourceLifecycle;
    Engine::Subscription _releasingSubscription;
    Engine::Subscription _sceneLoadedSubscription;
    Engine::Subscription _globalReadySubscription;
    std::unique_ptr<Engine::CancellationTokenSource> _prewarmCts;
    int32_t _scenePrewarmTicket = 0;
    std::shared_ptr<Engine::TemplateRegistry> _templates;
    std::unordered_map<ResourceId, std::shared_ptr<IResourceHandle>> _templateHandles;
    std::unordered_map<ResourceId, std::shared_ptr<const Engine::Template>> _templateCache;
    // Resource, then owner, then count. Showing a cached element does not register again, so
    // opening the same popup three times does not add three uses.
    std::unordered_map<ResourceId, std::unordered_map<std::string, int32_t>> _resourceUsage;
    // One resource can serve several elements, hence a list for each id.
    std::unordered_map<ResourceId, std::vector<ResourceElementRef>> _resourceElementMap;
    // Set and cleared together with _currentScreen and its handle.
    std::optional<std::string> _currentScreenId;
    // Not owning; read it together with _currentScreenHandle, since the pointer stays non-null
    // after the screen has been destroyed elsewhere.
    IScreen* _currentScreen = nullptr;
    // The current screen's life: a screen destroyed behind the system's back is never touched again.
    Engine::Ref<BaseElement> _currentScreenHandle;
    KindState<IPopup, BasePopup> _popups;
    KindState<IOverlay, BaseOverlay> _overlays;
    KindState<IBanner, BaseBanner> _banners;
    // Meaningful only while _hasCurrentScreenResource is true, as is the usage tag below. A screen
    // whose definition has no resource id leaves the flag false.
    ResourceId _currentScreenResourceId;
    std::optional<std::string> _currentScreenUsageTag;
    bool _hasCurrentScreenResource = false;
    // Guards the button path alone: HandleBackAsync neither tests nor sets it.
    bool _isHandlingBack = false;
    std::unique_ptr<Engine::BackAction> _cancelAction;
    // Declared after _cancelAction so that it is destroyed before the action whose event it is
    // attached to.
    Engine::Subscription _cancelSubscription;
    std::unique_ptr<UIInputBlocker> _inputBlocker;
    // Null until Initialize has both a config and a factory to give it.
    std::unique_ptr<UIElementBuilder> _elementBuilder;
};

}  // namespace ZAV::Runtime::Services
