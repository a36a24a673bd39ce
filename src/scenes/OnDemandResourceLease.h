#pragma once
// One resource scope held on behalf of a single on-demand user.

#include "scenes/ResourceScope.h"

namespace ZAV::Runtime::Services {

class OnDemandResourceLease {
public:
    void AddHandle(std::shared_ptr<IResourceHandle> handle) { _scope.AddHandle(std::move(handle)); }
    Engine::Task<> ReleaseAsync(IResourceManager& manager) { return _scope.ReleaseAsync(manager); }

private:
    ResourceScope _scope;
};

}  // namespace ZAV::Runtime::Services
