/*
 * Glides the content strip sideways to a clamped target. StartToX stops the glide held in the
 * caller's handle and starts a routine around SnapToXWithCallback, which moves the strip once per
 * frame until it is within EPS and then runs the completion. The loop tests the content reference
 * again each frame, so the glide ends once the strip is gone.
 */
#include "ui/tabs/SnapHelper.h"

#include "engine/async/Delay.h"
#include "engine/scene/Component.h"
#include "engine/scene/RectTransform.h"
#include "ui/tabs/PagerRectExtensions.h"
#include "ui/tabs/TimeUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZAV::Runtime::Services {

float SnapHelper::ClampContentX(const Engine::RectTransform& content, const Engine::RectTransform& viewport, float x) {
    // Content 3000 wide in a viewport of 1000 may go down to -2000. Content of 800 would give
    // +200, which min turns into 0: a short strip stays at its left end, and clamp gets its bounds
    // in order.
    const float lowest = std::min(0.f, -(content.GetRect().width - viewport.GetRect().width));
    return std::clamp(x, lowest, 0.f);
}

Engine::Task<> SnapHelper::SnapToX(Engine::Ref<Engine::RectTransform> content,
                                   Engine::Ref<Engine::RectTransform> viewport, float targetX, float speed,
                                   bool useUnscaledTime) {
    return SnapToXWithCallback(std::move(content), std::move(viewport), targetX, speed, useUnscaledTime, {});
}

// One coroutine frame for the whole glide: a routine is stopped by destroying the frame it waits in, and a
// nested glide awaited from here would run on without it.
Engine::Task<> SnapHelper::SnapToXWithCallback(Engine::Ref<Engine::RectTransform> content,
                                               Engine::Ref<Engine::RectTransform> viewport, float targetX, float speed,
                                               bool useUnscaledTime, std::function<void()> onComplete) {
    if (!content || !viewport) co_return;
    // Fixed at the start: a resize during the glide doesn't move the target.
    const float target = ClampContentX(*content, *viewport, targetX);
    // The negated comparison also catches NaN, and negative speeds jump as well.
    if (!(speed > std::numeric_limits<float>::denorm_min()) || !std::isfinite(speed)) {
        PagerRectExtensions::SetAnchoredX(*content, target);
    } else {
        while (content) {
            const float dt = TimeUtil::Delta(useUnscaledTime);
            if (dt > 0.f) {
                float x = content->AnchoredPosition().x;
                // The share depends on elapsed time, not on frame count: speed 10 over 0.016 s
                // covers about 15% of the distance left, and two half-length frames cover the
                // same.
                x += (target - x) * std::clamp(1.f - std::exp(-speed * dt), 0.f, 1.f);
                PagerRectExtensions::SetAnchoredX(*content, x);
                if (std::fabs(x - target) < EPS) {
                    PagerRectExtensions::SetAnchoredX(*content, target);
                    break;
                }
            }
            co_await Engine::NextFrame();
        }
    }
    // Also reached when the strip disappears mid-glide, so a completion must not assume it still
    // exists. The early return above skips it.
    if (onComplete) onComplete();
}

void SnapHelper::StartToX(Engine::Component& host, Engine::RoutineHandle& routine, Engine::RectTransform& content,
                          Engine::RectTransform& viewport, float targetX, float lerpSpeed, bool useUnscaledTime,
                          std::function<void()> onComplete) {
    Stop(host, routine);
    Engine::Ref<Engine::RectTransform> contentRef(&content), viewportRef(&viewport);
    // The routine's frame is destroyed where it waits when it is stopped, so the completion never runs then.
    routine = host.StartRoutine([=, done = std::move(onComplete)](Engine::CancellationToken) {
        return SnapToXWithCallback(contentRef, viewportRef, targetX, lerpSpeed, useUnscaledTime, done);
    });
}

void SnapHelper::Stop(Engine::Component& host, Engine::RoutineHandle& routine) {
    if (routine.IsValid()) host.StopRoutine(routine);
    // Emptied so that a later Stop doesn't pass an old handle to the host.
    routine = {};
}

}  // namespace ZAV::Runtime::Services
