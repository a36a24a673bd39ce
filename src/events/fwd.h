#pragma once
// Forward declarations of the events module, for headers that only hold or pass its types.

namespace ZAV::Runtime::Core {
class EventBus;
class IEventHandler;
}  // namespace ZAV::Runtime::Core
