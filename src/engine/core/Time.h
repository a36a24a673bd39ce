#pragma once
// Frame time, sampled once at the start of every frame by the application. Main thread only.

#include <cstdint>

namespace Engine {

class Time {
public:
    float DeltaTime() const { return _deltaTime; }
    float UnscaledDeltaTime() const { return _unscaledDeltaTime; }
    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale < 0.f ? 0.f : scale; }
    // Scaled seconds since start (game time).
    double GameTime() const { return _time; }
    double UnscaledTime() const { return _unscaledTime; }
    // Seconds since start from the host's clock; under a manual clock this is the manual time too.
    double RealtimeSinceStartup() const { return _realtime; }
    int64_t FrameCount() const { return _frameCount; }
    // Longest step one frame may advance game time by (a stall does not leap the game forward).
    float MaximumDeltaTime() const { return _maximumDeltaTime; }
    void SetMaximumDeltaTime(float seconds) { _maximumDeltaTime = seconds; }

    // Called by the application once per frame with the elapsed real seconds since the last frame.
    void BeginFrame(double elapsedSeconds, double realtime);
    // Called by the application after it waited between two frames with nothing due: the clocks move on
    // by the seconds waited, no frame passes. Unlike a stalled frame this is not cut short, so that what
    // was due at a time comes at that time.
    void PassIdle(double seconds);

private:
    float _deltaTime = 0.f;
    float _unscaledDeltaTime = 0.f;
    float _timeScale = 1.f;
    float _maximumDeltaTime = 1.f / 3.f;
    double _time = 0.0;
    double _unscaledTime = 0.0;
    double _realtime = 0.0;
    int64_t _frameCount = 0;
};

}  // namespace Engine
