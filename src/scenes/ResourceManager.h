#pragma once
// The single owner of every asset loaded through the resource layer.

#include "engine/async/TaskCompletionSource.h"
#include "engine/di/Deps.h"
#include "scenes/IResourceManager.h"
#include "scenes/IResourceProvider.h"
#include "scenes/ResourceHandle.h"

#include <unordered_map>

namespace ZAV::Runtime::Services {

class ResourceManager final : public IResourceManager {
public:
    using Inject = Engine::Deps<IResourceProvider>;

    explicit ResourceManager(std::shared_ptr<IResourceProvider> provider);

    Engine::Task<std::shared_ptr<IResourceHandle>> AcquireAsync(const ResourceId& id, ResourceType type) override;
    Engine::Task<> ReleaseAsync(std::shared_ptr<IResourceHandle> handle) override;
    Engine::Task<> WarmupAsync(std::vector<ResourceId> ids) override;
    Engine::Task<> ReleaseUnusedAsync() override;
    using IResourceManager::AcquireAsync;

    // Whether the id is loaded (for diagnostics and tests).
    bool IsLoaded(const ResourceId& id) const { return _handles.count(id) != 0; }

private:
    Engine::Task<std::shared_ptr<IResourceHandle>> Acquire(ResourceId id, ResourceType type);
    Engine::Task<> Unload(std::shared_ptr<ResourceHandle> handle);

    std::shared_ptr<IResourceProvider> _provider;
    std::unordered_map<ResourceId, std::shared_ptr<ResourceHandle>> _handles;
    std::unordered_map<ResourceId, Engine::TaskCompletionSource<std::shared_ptr<ResourceHandle>>> _pendingLoads;
    // Unloads being awaited; an acquire of such an id waits for the unload and then loads anew.
    std::unordered_map<ResourceId, Engine::Task<>> _unloading;
};

}  // namespace ZAV::Runtime::Services
