#pragma once
// The one service through which the game shows and hides its UI by id: one current screen, popups,
// overlays and banners cached one instance per id with one stack per kind for the back action, every
// show and hide by id inside the input blocker, opened and closed elements reported on the event bus.

#include "engine/async/Lifetime.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Template.h"
#include "ui/system/IUISystem.h"
#include "ui/system/UIConfig.h"
#include "ui/system/UIElementBuilder.h"
#include "ui/system/UIElementDefinition.h"
#include "ui/system/UIElementStack.h"
#include "ui/system/UIInputBlocker.h"
#include "ui/system/UILayerRootProvider.h"
#include "ui/system/UIOrderTracker.h"
#include "ui/system/UITemplateSource.h"

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "scenes/ESceneId.h"
#include "scenes/ResourceId.h"

namespace Engine {
class BackAction;
class TemplateRegistry;
}  // namespace Engine
namespace ZAV::Runtime::Core {
class EventBus;
}

namespace ZAV::Runtime::Services {

class BaseElement;
class BaseScreen;
class BaseOverlay;
class BasePopup;
class BaseBanner;
class IScreen;
class IPopup;
class IOverlay;
class IBanner;
class IResourceManager;
class OnDemandResourceProfile;
class IResourceLifecycleService;

class UISystem : public Engine::Component, public IUISystem {
public:
    using UIElementKind = Services::UIElementKind;
    template <typename T>
    using ManagedElement = Services::ManagedElement<T>;
    using ResourceElementRef = UITemplateSource::ResourceElementRef;
    // The interface a kind's base class is cached under.
    template <typename B>
    using InterfaceOf = std::conditional_t<std::is_same_v<B, BasePopup>, IPopup,
                                           std::conditional_t<std::is_same_v<B, BaseOverlay>, IOverlay, IBanner>>;

    UISystem();
    ~UISystem() override;

    void Construct(Engine::Resolver& resolver) override;

    const std::optional<std::string>& CurrentScreenId() const override { return _currentScreenId; }
    Engine::Transform* Root() const override { return _root ? _root->Root() : nullptr; }
    std::vector<Engine::Transform*> ShakeTargets() const override;
    // Runs once: the first call that finds configuration, factory and camera builds the layers; a later
    // call warns and changes nothing.
    void Initialize(std::shared_ptr<UIConfig> config = nullptr, Engine::Camera* camera = nullptr,
                    std::shared_ptr<IUIElementFactory> factory = nullptr) override;

    Engine::Task<UIElementRef> ShowAsync(std::string id, Configure configure = {}, bool playAnimation = false) override;
    Engine::Task<bool> HideAsync(std::string id = "", bool playAnimation = false) override;
    Engine::Task<bool> HandleBackAsync() override;
    Engine::Task<> HideAllTransientAsync() override;

    // Shows id as a popup, overlay or banner (B = BasePopup, BaseOverlay, BaseBanner) by its row of that kind.
    template <typename B>
    Engine::Task<std::optional<ManagedElement<InterfaceOf<B>>>> Show(std::string id, Configure configure = {},
                                                                     bool playAnimation = false);
    // Hides a cached popup, overlay or banner by id, raising its closed event first.
    template <typename B>
    Engine::Task<> HideById(std::string id, bool playAnimation = false);
    Engine::Task<> HideTopPopup();

    // Where templates come from: the resource manager, which the lifecycle service keeps in step with the
    // scenes. Each argument may be absent.
    void ConfigureResources(std::shared_ptr<IResourceManager> resourceManager,
                            std::shared_ptr<OnDemandResourceProfile> onDemandProfile,
                            std::shared_ptr<IResourceLifecycleService> lifecycleService);
    // Development and test builds without a resource manager: a row's resource id is the key of its
    // template in the registry.
    void ConfigureTemplates(std::shared_ptr<Engine::TemplateRegistry> templates);
    // Usage count per owner tag ("UI:" + element id) of one template resource; 0 when absent.
    int32_t ResourceUsageCount(const ResourceId& resourceId, const std::string& ownerId) const {
        return _templates.UsageCount(resourceId, ownerId);
    }
    bool HoldsTemplate(const ResourceId& resourceId) const { return _templates.Holds(resourceId); }
    void SetEventBus(std::shared_ptr<Core::EventBus> eventBus) { _eventBus = std::move(eventBus); }

    // Only for an element known not to be freed; the system itself tests its held elements by handle.
    static bool IsElementAlive(const BaseElement* element);

    // Read access for callers that inspect the stacks (the developer tools, tests).
    const UIOrderTracker& PopupOrder() const { return _popups.Order(); }
    const UIOrderTracker& OverlayOrder() const { return _overlays.Order(); }
    const UIOrderTracker& BannerOrder() const { return _banners.Order(); }
    UIInputBlocker* InputBlocker() const { return _inputBlocker.get(); }
    bool IsCached(const std::string& id) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    template <typename B>
    UIElementStack<InterfaceOf<B>, B>& StackOf();
    template <typename I, typename B>
    typename UIElementStack<I, B>::Hooks HooksFor(UIElementKind kind);

    std::optional<UIElementKind> HeldKindOf(const std::string& id) const;
    std::optional<std::pair<UIElementKind, std::string>> BackOrderTop() const;
    // The live cached element of that kind and id, or null.
    IUIElement* HeldElement(UIElementKind kind, const std::string& id) const;
    std::optional<UIElementKind> ConfiguredKindOf(const std::string& id) const;
    template <typename B>
    Engine::Task<UIElementRef> ShowRef(std::string id, Configure configure, bool playAnimation);
    Engine::Task<> HideKindById(UIElementKind kind, std::string id, bool playAnimation);
    Engine::Task<IScreen*> ShowScreen(std::string id, UIElementDefinition<BaseScreen> definition, Configure configure,
                                      bool playAnimation);
    Engine::Task<> ExecuteWithBlockAsync(std::function<Engine::Task<>()> work);
    void ClearCurrentScreenState();
    std::string ScreenNameForEvents() const;
    void NotifyOpened(UIElementKind kind, const std::string& id);
    void NotifyClosed(UIElementKind kind, const std::string& id);

    // Resources (UISystemResources.cpp).
    void UnregisterCurrentScreenUsage();
    void HandleSceneResourcesReleasing(ESceneId sceneId, const std::vector<ResourceId>& resourceIds);
    // Hides and disposes of the elements built from resourceId; the task ends when they are gone.
    Engine::Task<> RemoveManagedElementsForResource(ResourceId resourceId);
    Engine::Task<> ReleaseCachedTemplateAsync(ResourceId resourceId);
    void PrewarmElementsForResources(const std::vector<ResourceId>& resources);
    template <typename B>
    void PrewarmKindForResource(const std::vector<UIElementEntry>& rows, const ResourceId& resourceId,
                                Engine::CancellationToken token);
    template <typename B>
    Engine::Task<> PrepareElementAsync(std::string id, UIElementDefinition<B> definition,
                                       Engine::CancellationToken token);
    void ScheduleScenePrewarm(std::vector<ResourceId> resources, ESceneId sceneId);
    Engine::Task<> RunScenePrewarmAsync(std::vector<ResourceId> resources, ESceneId sceneId, int32_t ticket,
                                        Engine::CancellationToken token);
    bool ShouldPrewarmSceneResources(ESceneId sceneId) const;
    void CancelPrewarm();
    template <typename T>
    Engine::Task<T*> CreateElementWithBuilder(std::shared_ptr<const Engine::Template> tmpl,
                                              Engine::Transform* layerRoot, std::string id);

    void SubscribeCancelAction();
    void UnsubscribeCancelAction();
    void OnCancel();
    Engine::Task<> HandleBackButtonAsync();

    std::shared_ptr<Core::EventBus> _eventBus;
    Engine::Ref<Engine::Camera> _uiCamera;
    std::unique_ptr<UILayerRootProvider> _root;
    std::shared_ptr<UIConfig> _config;
    std::shared_ptr<IUIElementFactory> _factory;
    // Shared with the blocked work in flight, which lowers the block even when the system has gone.
    std::shared_ptr<UIInputBlocker> _inputBlocker;
    std::unique_ptr<UIElementBuilder> _elementBuilder;

    UITemplateSource _templates;
    std::shared_ptr<IResourceLifecycleService> _resourceLifecycle;
    Engine::Subscription _releasingSubscription;
    Engine::Subscription _sceneLoadedSubscription;
    Engine::Subscription _globalReadySubscription;
    Engine::Subscription _activeSceneSubscription;
    std::unique_ptr<Engine::CancellationTokenSource> _prewarmCts;
    int32_t _scenePrewarmTicket = 0;

    std::optional<std::string> _currentScreenId;
    IScreen* _currentScreen = nullptr;
    // The current screen's life: a screen destroyed behind the system's back is never touched again.
    Engine::Ref<BaseElement> _currentScreenHandle;
    ResourceId _currentScreenResourceId;
    std::optional<std::string> _currentScreenUsageTag;
    bool _hasCurrentScreenResource = false;

    UIElementStack<IPopup, BasePopup> _popups;
    UIElementStack<IOverlay, BaseOverlay> _overlays;
    UIElementStack<IBanner, BaseBanner> _banners;

    bool _isHandlingBack = false;
    std::unique_ptr<Engine::BackAction> _cancelAction;
    Engine::Subscription _cancelSubscription;
    // Read by the coroutines that outlive a call: after a wait they touch the system only while it lives.
    Engine::Lifetime _lifetime;
};

template <typename T>
Engine::Task<T*> UISystem::CreateElementWithBuilder(std::shared_ptr<const Engine::Template> tmpl,
                                                    Engine::Transform* layerRoot, std::string id) {
    if (!_elementBuilder) {
        Engine::Log::Error("[UISystem] UIElementBuilder is not initialized.");
        return Engine::Task<T*>::FromResult(nullptr);
    }
    return _elementBuilder->CreateAsync<T>(tmpl.get(), layerRoot, id);
}

}  // namespace ZAV::Runtime::Services
