#pragma once
// Reserved for a monitor that writes its records to the log; it has no members yet.

namespace ZAV::Runtime::Services {

class ResourceMonitorLogger {};

}  // namespace ZAV::Runtime::Services
