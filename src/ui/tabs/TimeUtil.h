#pragma once
// The game clock the pager's motion runs on: unscaled time keeps a swipe live while the game is slowed
// or paused.

#include "engine/core/Application.h"

namespace ZAV::Runtime::Services {

class TimeUtil {
public:
    TimeUtil() = delete;

    // Seconds since the start; 0 without an application.
    static float Now(bool useUnscaled) {
        Engine::Application* app = Engine::Application::Current();
        if (!app) return 0.f;
        return static_cast<float>(useUnscaled ? app->GetTime().UnscaledTime() : app->GetTime().GameTime());
    }
    // The length of the current frame in seconds; 0 without an application.
    static float Delta(bool useUnscaled) {
        Engine::Application* app = Engine::Application::Current();
        if (!app) return 0.f;
        return useUnscaled ? app->GetTime().UnscaledDeltaTime() : app->GetTime().DeltaTime();
    }
};

}  // namespace ZAV::Runtime::Services
