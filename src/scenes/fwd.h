#pragma once
// Forward declarations of the scenes module, for headers that only hold or pass its types.

namespace ZAV::Runtime::Core {
class SceneResolverProvider;
}  // namespace ZAV::Runtime::Core

namespace ZAV::Runtime::Services {
class IResourceLifecycleService;
class IResourceManager;
class OnDemandResourceProfile;
class ResourceLifecycleService;
}  // namespace ZAV::Runtime::Services
