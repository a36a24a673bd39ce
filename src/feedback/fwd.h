#pragma once
// Forward declarations of the feedback module, for headers that only hold or pass its types.

namespace ZAV::Runtime::Services {
class IAudioManager;
}  // namespace ZAV::Runtime::Services
