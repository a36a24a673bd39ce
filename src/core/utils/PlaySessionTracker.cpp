/*
 * Starting a session stamps the clock and resets the count, moves count only until it stops, and
 * the elapsed time has to be read before stopping because a stopped session reports 0.
 */
#include "core/utils/PlaySessionTracker.h"

#include "engine/core/Log.h"
#include "engine/runtime/Application.h"

namespace ZAV::Runtime::Core {

PlaySessionTracker::PlaySessionTracker(std::function<double()> now) : _now(std::move(now)) {
    if (!_now)
        _now = [] {
            // Looked up at every reading, so a tracker may be built before the application exists;
            // without one the clock reads 0.
            auto* app = Engine::Application::Current();
            return app ? app->GetTime().RealtimeSinceStartup() : 0.0;
        };
}

void PlaySessionTracker::StartSession() {
    _startTime = static_cast<float>(_now());
    _moveCount = 0;
    _isRunning = true;
    Engine::Log::Info("[PlaySessionTracker] Session Started");
}

void PlaySessionTracker::IncrementMove() {
    if (_isRunning) ++_moveCount;
}

void PlaySessionTracker::StopSession() {
    _isRunning = false;
}

float PlaySessionTracker::Duration() const {
    return _isRunning ? static_cast<float>(_now()) - _startTime : 0.f;
}

}  // namespace ZAV::Runtime::Core
