/*
 * Pairs a loaded asset with a count of its users and a stored action that unloads it. The two are
 * kept apart: changing the count unloads nothing, so the owner must look at the count and call
 * ReleaseAsync when it reaches zero.
 */
#pragma once
// The manager's handle of one loaded id: the asset, its reference count and its unload step.

#include "scenes/IResourceHandle.h"

#include <functional>

namespace ZAV::Runtime::Services {

class ResourceHandle final : public IResourceHandle {
public:
    using ReleaseAction = std::function<Engine::Task<>()>;

    // Starts with one reference, the loader's.
    ResourceHandle(ResourceId id, LoadedAsset asset, ResourceType requested, ReleaseAction release)
        : _release(std::move(release)), _id(std::move(id)), _asset(std::move(asset)), _requested(requested) {}

    const ResourceId& Id() const override { return _id; }
    int32_t ReferenceCount() const override { return _referenceCount; }
    Engine::Task<> ReleaseAsync() override {
        if (!_release) return Engine::Task<>::CompletedTask();
        return _release();
    }
    const LoadedAsset& Asset() const override { return _asset; }
    const ResourceType& RequestedType() const override { return _requested; }

    void IncreaseRef() { ++_referenceCount; }
    // Stays at 0 when there is nothing left to give back, so a surplus release does not make the
    // count negative.
    void DecreaseRef() {
        if (_referenceCount > 0) --_referenceCount;
    }
    void InitializeRefCount(int32_t value) { _referenceCount = value < 0 ? 0 : value; }

private:
    ReleaseAction _release;
    ResourceId _id;
    LoadedAsset _asset;
    ResourceType _requested;
    int32_t _referenceCount = 1;
};

}  // namespace ZAV::Runtime::Services
