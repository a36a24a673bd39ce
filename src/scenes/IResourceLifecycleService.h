#pragma once
// What the UI system needs of the resource lifecycle: which resources are loaded or declared, globally and
// per scene, and when they arrive or are about to go, so that it can prewarm and drop cached elements.

#include "engine/core/Event.h"
#include "scenes/ESceneId.h"
#include "scenes/ResourceId.h"

#include <optional>
#include <vector>

namespace ZAV::Runtime::Services {

class IResourceLifecycleService {
public:
    using Ids = std::vector<ResourceId>;

    virtual ~IResourceLifecycleService() = default;

    virtual bool AreGlobalResourcesLoaded() const = 0;
    virtual const Ids& GetGlobalResources() const = 0;
    virtual const Ids& GetGlobalPrewarmResources() const = 0;
    virtual Ids GetLoadedSceneResources(ESceneId sceneId) const = 0;
    virtual Ids GetScenePrewarmResources(ESceneId sceneId) const = 0;
    virtual bool IsResourceDeclaredInGlobal(const ResourceId& id) const = 0;
    virtual bool IsResourceDeclaredInScene(const ResourceId& id, ESceneId sceneId) const = 0;
    virtual bool IsResourceDeclaredInAnyScene(const ResourceId& id) const = 0;
    virtual std::optional<ESceneId> CurrentSceneId() const = 0;

    virtual Engine::Event<ESceneId, const Ids&>& SceneResourcesReleasing() = 0;
    virtual Engine::Event<ESceneId, const Ids&>& SceneResourcesLoaded() = 0;
    virtual Engine::Event<const Ids&>& GlobalResourcesReady() = 0;
};

}  // namespace ZAV::Runtime::Services
