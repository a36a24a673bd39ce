#pragma once
// Handles that are given back together.

#include "scenes/IResourceManager.h"

#include <string>
#include <vector>

namespace ZAV::Runtime::Services {

class ResourceScope {
public:
    struct Entry {
        std::shared_ptr<IResourceHandle> Handle;
        std::string UsageTag;
    };

    // A null handle is ignored.
    void AddHandle(std::shared_ptr<IResourceHandle> handle, const std::string& usageTag = "");
    // Empties the scope first, then gives every handle back in the order added. A failing release ends
    // the walk and reaches the caller. The manager must outlive the returned task; the scope need not.
    Engine::Task<> ReleaseAsync(IResourceManager& manager);
    // Forgets every entry without releasing it.
    void Clear();

    const std::vector<Entry>& Entries() const { return _handles; }

private:
    std::vector<Entry> _handles;
};

}  // namespace ZAV::Runtime::Services
