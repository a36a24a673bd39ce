#pragma once
// The back action as an input action: Escape on a desktop, the back key on Android. Performed is raised
// once per press while the action is enabled. Main thread only.

#include "engine/core/Event.h"

union SDL_Event;

namespace Engine {

class IFrame;

class BackAction {
public:
    explicit BackAction(IFrame& frame);

    void Enable() { _enabled = true; }
    void Disable() { _enabled = false; }
    bool IsEnabled() const { return _enabled; }
    Event<>& Performed() { return _performed; }

    // Puts a back press into the platform's event queue, as the device would (seen at the next frame).
    static void SimulatePress();

private:
    void OnPlatformEvent(const SDL_Event& event);

    bool _enabled = false;
    Event<> _performed;
    Subscription _platform;
};

}  // namespace Engine
