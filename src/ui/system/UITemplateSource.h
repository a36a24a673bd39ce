#pragma once
// Where the UI system's element templates come from: one handle per template resource, acquired once
// (overlapping first resolves of one resource share one acquisition), checked against the current global
// and scene resource sets and against the element kind that asked for it; the usage records per owner
// tag; and the release of a template with the elements built from it.

#include "engine/async/Lifetime.h"
#include "engine/async/Task.h"
#include "engine/scene/Template.h"
#include "scenes/IResourceHandle.h"
#include "scenes/ResourceId.h"
#include "ui/system/UIElementDefinition.h"
#include "ui/system/UIElementStack.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace Engine {
class TemplateRegistry;
}

namespace ZAV::Runtime::Services {

class BaseScreen;
class BaseOverlay;
class BasePopup;
class BaseBanner;
class IResourceManager;
class OnDemandResourceProfile;
class IResourceLifecycleService;
class UIConfig;

class UITemplateSource {
public:
    struct ResourceElementRef {
        std::string Id;
        UIElementKind Kind;
        bool operator==(const ResourceElementRef&) const = default;
    };

    void Configure(std::shared_ptr<IResourceManager> resourceManager,
                   std::shared_ptr<OnDemandResourceProfile> onDemandProfile) {
        _resourceManager = std::move(resourceManager);
        _onDemandProfile = std::move(onDemandProfile);
    }
    void SetLifecycle(std::shared_ptr<IResourceLifecycleService> lifecycle) { _lifecycle = std::move(lifecycle); }
    void SetTemplates(std::shared_ptr<Engine::TemplateRegistry> templates) { _templates = std::move(templates); }
    void SetConfig(std::shared_ptr<UIConfig> config) { _config = std::move(config); }

    // The template of id's element of kind B (BaseScreen, BaseOverlay, BasePopup, BaseBanner); null with
    // the reason logged when it cannot be had.
    template <typename B>
    Engine::Task<std::shared_ptr<const Engine::Template>> ResolveAsync(UIElementDefinition<B> definition,
                                                                       std::string id,
                                                                       bool allowAnySceneDeclared = false) {
        return ResolveKindAsync(KindOf<B>(), definition.ResourceId(), std::move(id),
                                allowAnySceneDeclared || std::is_same_v<B, BaseScreen>);
    }

    bool TryResolveResourceId(const std::string& definedResourceId, const std::string& id,
                              ResourceId& resourceId) const;
    bool IsResourceAvailable(const ResourceId& resourceId, bool allowAnySceneDeclared = false) const;

    void RegisterUsage(const ResourceId& resourceId, const std::string& ownerId);
    void UnregisterUsage(const ResourceId& resourceId, const std::string& ownerId);
    void UnregisterAllUsage(const ResourceId& resourceId);
    int32_t UsageCount(const ResourceId& resourceId, const std::string& ownerId) const;
    void Track(const ResourceId& resourceId, const std::string& id, UIElementKind kind);
    // The elements built from resourceId, forgotten here.
    std::vector<ResourceElementRef> TakeTracked(const ResourceId& resourceId);

    bool Holds(const ResourceId& resourceId) const { return _handles.count(resourceId) != 0; }
    std::vector<ResourceId> HeldIds() const;
    // Forgets the template and its usage at once, so no later show builds from it; its handle, for the
    // caller to give back to the manager.
    std::shared_ptr<IResourceHandle> Forget(const ResourceId& resourceId);
    const std::shared_ptr<IResourceManager>& Manager() const { return _resourceManager; }
    // Forgets every record at once; the handles go back afterwards by a task that holds only the manager.
    void ReleaseAllDetached();

    static std::string UsageTag(const std::string& ownerId) { return "UI:" + ownerId; }

private:
    struct Loaded {
        std::shared_ptr<IResourceHandle> handle;
        std::shared_ptr<const Engine::Template> tmpl;
        std::optional<UIElementKind> kind;
        std::string className;
    };

    template <typename B>
    static constexpr UIElementKind KindOf() {
        if constexpr (std::is_same_v<B, BaseScreen>) return UIElementKind::Screen;
        if constexpr (std::is_same_v<B, BaseOverlay>) return UIElementKind::Overlay;
        if constexpr (std::is_same_v<B, BasePopup>) return UIElementKind::Popup;
        return UIElementKind::Banner;
    }

    Engine::Task<std::shared_ptr<const Engine::Template>> ResolveKindAsync(UIElementKind kind,
                                                                           std::string definedResourceId,
                                                                           std::string id, bool anyScene);
    Engine::Task<std::optional<Loaded>> LoadAsync(ResourceId resourceId, std::string id);
    // Looks at the element on a throwaway instance's root: its kind and class name; none without one.
    static std::optional<Loaded> Probe(std::shared_ptr<const Engine::Template> tmpl);

    std::shared_ptr<IResourceManager> _resourceManager;
    std::shared_ptr<OnDemandResourceProfile> _onDemandProfile;
    std::shared_ptr<IResourceLifecycleService> _lifecycle;
    std::shared_ptr<Engine::TemplateRegistry> _templates;
    std::shared_ptr<UIConfig> _config;
    Engine::Lifetime _lifetime;
    std::unordered_map<ResourceId, std::shared_ptr<IResourceHandle>> _handles;
    std::unordered_map<ResourceId, Loaded> _cache;
    std::unordered_map<ResourceId, Engine::Task<std::optional<Loaded>>> _loading;
    std::unordered_map<ResourceId, std::unordered_map<std::string, int32_t>> _usage;
    std::unordered_map<ResourceId, std::vector<ResourceElementRef>> _elements;

public:
    UITemplateSource() = default;
    ~UITemplateSource() { _lifetime.End(); }
    UITemplateSource(const UITemplateSource&) = delete;
    UITemplateSource& operator=(const UITemplateSource&) = delete;
};

}  // namespace ZAV::Runtime::Services
