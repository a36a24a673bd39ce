/*
 * Advances the scaled and unscaled clocks, by a clamped step for a frame or by the full wait
 * between frames.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace Engine {

void Time::BeginFrame(double elapsedSeconds, double realtime) {
    double step = std::clamp(elapsedSeconds, 0.0, static_cast<double>(_maximumDeltaTime));
    _unscaledDeltaTime = static_cast<float>(step);
    _deltaTime = static_cast<float>(step * _timeScale);
    _unscaledTime += step;
    _time += step * _timeScale;
    _realtime = realtime;
    ++_frameCount;
}

void Time::PassIdle(double seconds) {
    // Negated so that NaN is turned away along with zero and negative waits.
    if (!(seconds > 0.0)) return;
    _unscaledTime += seconds;
    _time += seconds * _timeScale;
}

}  // namespace Engine
