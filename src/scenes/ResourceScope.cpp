/*
 * Collects resource handles and the usage tags reported for them to ResourceMonitor. ReleaseAsync
 * returns the handles to a manager, while Clear just drops them; both take back the tags that
 * AddHandle registered, which keeps the monitor's usage counts balanced.
 */
#include "scenes/ResourceScope.h"

#include "scenes/ResourceMonitor.h"

#include <exception>

namespace ZAV::Runtime::Services {

namespace {
// Every handle goes back even when one release fails; the first failure is reported afterwards.
Engine::Task<> ReleaseAll(std::vector<ResourceScope::Entry> snapshot, IResourceManager& manager) {
    std::exception_ptr firstFailure;
    for (const auto& entry : snapshot) {
        // Done before the release, so the usage is withdrawn even if the release throws.
        if (!entry.UsageTag.empty()) ResourceMonitor::UnregisterUsage(entry.Handle->Id(), entry.UsageTag);
        try {
            auto releasing = manager.ReleaseAsync(entry.Handle);
            co_await releasing;
        } catch (...) {
            if (!firstFailure) firstFailure = std::current_exception();
        }
    }
    if (firstFailure) std::rethrow_exception(firstFailure);
}
}  // namespace

void ResourceScope::AddHandle(std::shared_ptr<IResourceHandle> handle, const std::string& usageTag) {
    if (!handle) return;
    // Reads the id before the next line moves the handle away.
    if (!usageTag.empty()) ResourceMonitor::RegisterUsage(handle->Id(), usageTag);
    _handles.push_back({std::move(handle), usageTag});
}

Engine::Task<> ResourceScope::ReleaseAsync(IResourceManager& manager) {
    if (_handles.empty()) return Engine::Task<>::CompletedTask();
    // The coroutine gets its own list, so handles added while it is suspended wait for the next
    // release.
    std::vector<Entry> snapshot = std::move(_handles);
    _handles.clear();
    return ReleaseAll(std::move(snapshot), manager);
}

void ResourceScope::Clear() {
    for (const auto& entry : _handles) {
        if (!entry.UsageTag.empty()) ResourceMonitor::UnregisterUsage(entry.Handle->Id(), entry.UsageTag);
    }
    _handles.clear();
}

}  // namespace ZAV::Runtime::Services
