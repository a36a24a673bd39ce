#pragma once
// The pager's glide: the strip moves each frame by a fixed share of the distance left, so it slows as it
// arrives, and lands exactly on the target once within EPS. The glide runs as a routine of a host
// component, kept in a handle field of the caller; a stopped glide never calls its completion.

#include "engine/async/Routine.h"
#include "engine/async/Task.h"
#include "engine/scene/Ref.h"

#include <functional>

namespace Engine {
class Component;
class RectTransform;
}  // namespace Engine

namespace ZAV::Runtime::Services {

class SnapHelper {
public:
    // Distance at which a glide ends.
    static constexpr float EPS = 0.2f;

    SnapHelper() = delete;

    // Stops the glide in `routine`, then starts one to `targetX` on `host` and keeps its handle there. The
    // host must be active and enabled (a routine does not start otherwise: the handle stays empty).
    static void StartToX(Engine::Component& host, Engine::RoutineHandle& routine, Engine::RectTransform& content,
                         Engine::RectTransform& viewport, float targetX, float lerpSpeed, bool useUnscaledTime,
                         std::function<void()> onComplete);
    static void Stop(Engine::Component& host, Engine::RoutineHandle& routine);

    // A speed of 0 (or not finite) jumps to the target at once; a frame without time moves nothing.
    static Engine::Task<> SnapToX(Engine::Ref<Engine::RectTransform> content,
                                  Engine::Ref<Engine::RectTransform> viewport, float targetX, float speed,
                                  bool useUnscaledTime);
    static Engine::Task<> SnapToXWithCallback(Engine::Ref<Engine::RectTransform> content,
                                              Engine::Ref<Engine::RectTransform> viewport, float targetX, float speed,
                                              bool useUnscaledTime, std::function<void()> onComplete);

    // The strip's allowed positions: 0 shows its left end, the lowest keeps its right end in view.
    static float ClampContentX(const Engine::RectTransform& content, const Engine::RectTransform& viewport, float x);
};

}  // namespace ZAV::Runtime::Services
