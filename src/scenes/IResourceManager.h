#pragma once
// Reference-counted assets by resource id: each id is loaded once and unloaded when its last holder gives
// its handle back. Main thread only.

#include "scenes/IResourceHandle.h"

#include <vector>

namespace ZAV::Runtime::Services {

class IResourceManager {
public:
    virtual ~IResourceManager() = default;

    // A handle with one more reference for the caller, or null when the asset cannot be had. Throws
    // std::logic_error (the invalid-operation error) when the id is loaded or loading under another type.
    virtual Engine::Task<std::shared_ptr<IResourceHandle>> AcquireAsync(const ResourceId& id, ResourceType type) = 0;
    virtual Engine::Task<> ReleaseAsync(std::shared_ptr<IResourceHandle> handle) = 0;
    virtual Engine::Task<> WarmupAsync(std::vector<ResourceId> ids) = 0;
    virtual Engine::Task<> ReleaseUnusedAsync() = 0;

    // Under one catalogue type.
    template <typename T>
    Engine::Task<std::shared_ptr<IResourceHandle>> AcquireAsync(const ResourceId& id) {
        return AcquireAsync(id, Engine::AssetTypeOf<T>);
    }
    // As any engine object.
    Engine::Task<std::shared_ptr<IResourceHandle>> AcquireAnyAsync(const ResourceId& id) {
        return AcquireAsync(id, std::nullopt);
    }
};

}  // namespace ZAV::Runtime::Services
