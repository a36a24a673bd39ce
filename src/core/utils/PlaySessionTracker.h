#pragma once
// Counts the moves of one play session and measures its length in real time.

#include <cstdint>
#include <functional>

namespace ZAV::Runtime::Core {

class PlaySessionTracker {
public:
    // `now`: seconds of real time since the app started; by default the running application's clock.
    explicit PlaySessionTracker(std::function<double()> now = {});

    void StartSession();
    // Counts only while a session runs.
    void IncrementMove();
    // The count and start time stay.
    void StopSession();

    float Duration() const;
    int32_t MoveCount() const { return _moveCount; }

private:
    std::function<double()> _now;
    float _startTime = 0.f;
    int32_t _moveCount = 0;
    bool _isRunning = false;
};

}  // namespace ZAV::Runtime::Core
