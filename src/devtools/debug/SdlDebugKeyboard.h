#pragma once
// The desktop keyboard as the debug panel reads it: key presses of the current frame, from the platform's
// events (repeats excluded), forgotten at the end of the frame.

#include "devtools/debug/IDebugGui.h"
#include "engine/core/Event.h"

#include <set>

namespace Engine {
class Application;
}

namespace ZAV::Runtime::Services::Debugging {

class SdlDebugKeyboard final : public IDebugKeyboard {
public:
    explicit SdlDebugKeyboard(Engine::Application& app);
    bool IsPresent() const override { return true; }
    bool WasPressedThisFrame(int key) const override { return _pressed.count(key) > 0; }

private:
    std::set<int> _pressed;
    Engine::Subscription _events;
    Engine::Subscription _frameEnd;
};

}  // namespace ZAV::Runtime::Services::Debugging
