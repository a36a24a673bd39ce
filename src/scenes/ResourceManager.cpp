/*
 * Shares one load of an id among its callers through a reference-counted handle. An id moves from
 * _pendingLoads to _handles when its load succeeds, and is also in _unloading while an unload
 * takes time. Acquire checks for an unload first, then for a loaded handle, then for a load in
 * flight. Each acquired handle must be given back once through ReleaseAsync.
 */
#include "scenes/ResourceManager.h"

#include "engine/core/Log.h"

#include <fmt/format.h>

#include <stdexcept>

namespace ZAV::Runtime::Services {

namespace {
std::string TypeName(const ResourceType& type) {
    return type ? Engine::ToString(*type) : "Object";
}
}  // namespace

ResourceManager::ResourceManager(std::shared_ptr<IResourceProvider> provider) : _provider(std::move(provider)) {
    _handles.reserve(128);
}

Engine::Task<std::shared_ptr<IResourceHandle>> ResourceManager::AcquireAsync(const ResourceId& id, ResourceType type) {
    return Acquire(id, type);
}

// Takes the id by value, since the coroutine needs it after its waits, when the caller's string
// may be gone.
Engine::Task<std::shared_ptr<IResourceHandle>> ResourceManager::Acquire(ResourceId id, ResourceType type) {
    // Checked again after each wait, as another unload may have begun. An unload's error goes to
    // whoever released the handle and is ignored here.
    while (_unloading.count(id)) {
        Engine::Task<> unload = _unloading.at(id);
        try {
            co_await unload;
        } catch (...) {
        }
    }
    if (auto it = _handles.find(id); it != _handles.end()) {
        // Compares the requested types, not the asset's own: an id loaded without a type and then
        // asked for with one throws, and the count stays as it was.
        if (it->second->RequestedType() != type)
            throw std::logic_error(
                fmt::format("Resource id {} is already loaded with a different asset type.", id.Value()));
        it->second->IncreaseRef();
        co_return it->second;
    }
    if (auto pending = _pendingLoads.find(id); pending != _pendingLoads.end()) {
        Engine::Task<std::shared_ptr<ResourceHandle>> load = pending->second.Task();
        std::shared_ptr<ResourceHandle> handle = co_await load;
        if (!handle) co_return nullptr;
        if (handle->RequestedType() != type)
            throw std::logic_error(
                fmt::format("Resource id {} is already loading with a different asset type.", id.Value()));
        // Each waiter adds its own reference: one loader and two waiters bring the count to 3, so
        // the third release unloads.
        handle->IncreaseRef();
        co_return handle;
    }

    Engine::TaskCompletionSource<std::shared_ptr<ResourceHandle>> source;
    _pendingLoads.emplace(id, source);
    LoadedAsset asset;
    try {
        asset = co_await _provider->LoadAsync(id, type);
    } catch (...) {
        _pendingLoads.erase(id);
        source.TrySetException(std::current_exception());
        throw;
    }
    // Removed before the source is completed, so that a new request does not join a load that is
    // already over.
    _pendingLoads.erase(id);
    if (!asset) {
        // The provider may have kept a succeeded load whose result was null; nobody else will unload it.
        try {
            auto unloading = _provider->UnloadAsync(id, asset);
            co_await unloading;
        } catch (...) {
            Engine::ReportUnobservedFailure(std::current_exception());
        }
        source.TrySetResult(nullptr);
        Engine::Log::Error(fmt::format("[ResourceManager] Failed to load asset '{}' ({}) for id '{}'.",
                                       _provider->GetDisplayName(id), TypeName(type), id.Value()));
        co_return nullptr;
    }
    // The handle refers to the provider weakly and does not prolong its life; once the provider is
    // gone, a release completes without doing anything.
    std::weak_ptr<IResourceProvider> provider = _provider;
    auto handle = std::make_shared<ResourceHandle>(id, asset, type, [provider, id, asset]() -> Engine::Task<> {
        if (auto live = provider.lock()) return live->UnloadAsync(id, asset);
        return Engine::Task<>::CompletedTask();
    });
    _handles[id] = handle;
    source.TrySetResult(handle);
    co_return handle;
}

Engine::Task<> ResourceManager::ReleaseAsync(std::shared_ptr<IResourceHandle> handle) {
    if (!handle) co_return;
    auto it = _handles.find(handle->Id());
    // A handle that is no longer the stored one is ignored, so a late release cannot lower the
    // count of a newer load of the same id.
    if (it == _handles.end() || it->second.get() != handle.get()) co_return;
    std::shared_ptr<ResourceHandle> stored = it->second;
    stored->DecreaseRef();
    if (stored->ReferenceCount() == 0) co_await Unload(stored);
}

Engine::Task<> ResourceManager::Unload(std::shared_ptr<ResourceHandle> handle) {
    ResourceId id = handle->Id();
    if (_unloading.count(id)) {
        Engine::Task<> running = _unloading.at(id);
        co_await running;
        co_return;
    }
    Engine::Task<> unload = handle->ReleaseAsync();
    if (unload.IsCompleted()) {
        _handles.erase(id);
        co_await unload;
        co_return;
    }
    _unloading.emplace(id, unload);
    try {
        co_await unload;
    } catch (...) {
        // The entry goes even when the unload fails, so the next request loads afresh, while the
        // releaser still gets the error.
        _unloading.erase(id);
        if (auto it = _handles.find(id); it != _handles.end() && it->second == handle) _handles.erase(it);
        throw;
    }
    _unloading.erase(id);
    if (auto it = _handles.find(id); it != _handles.end() && it->second == handle) _handles.erase(it);
}

Engine::Task<> ResourceManager::WarmupAsync(std::vector<ResourceId> ids) {
    for (const ResourceId& id : ids) {
        if (_handles.count(id)) continue;
        auto handle = co_await AcquireAnyAsync(id);
        if (handle) co_await ReleaseAsync(handle);
    }
}

Engine::Task<> ResourceManager::ReleaseUnusedAsync() {
    std::vector<std::shared_ptr<ResourceHandle>> snapshot;
    // Works on a copy because Unload erases from _handles. The count is read just before each
    // unload, so a handle acquired during an earlier wait is kept.
    for (const auto& [id, handle] : _handles) snapshot.push_back(handle);
    for (const auto& handle : snapshot) {
        if (handle->ReferenceCount() <= 0) co_await Unload(handle);
    }
}

}  // namespace ZAV::Runtime::Services
