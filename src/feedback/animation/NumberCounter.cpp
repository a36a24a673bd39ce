/*
 * Runs the count as a coroutine that interpolates linearly by elapsed frame time, and treats
 * cancellation as a normal return, whether it is noticed between frames or thrown by the frame
 * wait.
 */
#include "feedback/animation/NumberCounter.h"

#include "engine/async/Delay.h"
#include "engine/runtime/Application.h"

#include <algorithm>
#include <cmath>

namespace ZAV::Runtime::Core::Animation::Misc {

Engine::Task<> NumberCounter::CountAsync(int32_t from, int32_t to, float duration, std::function<void(int32_t)> onStep,
                                         Engine::CancellationToken cancellationToken, bool useUnscaledTime) {
    float elapsed = 0.f;
    // Keeps the division below defined and gives even a zero duration one pass through the loop.
    duration = std::max(duration, 0.01f);
    while (elapsed < duration) {
        if (cancellationToken.IsCancellationRequested()) co_return;
        Engine::Application* app = Engine::Application::Current();
        if (app) elapsed += useUnscaledTime ? app->GetTime().UnscaledDeltaTime() : app->GetTime().DeltaTime();
        float t = std::clamp(elapsed / duration, 0.f, 1.f);
        float value = static_cast<float>(from) + static_cast<float>(to - from) * t;
        // Halves go to the even neighbour (the default rounding mode).
        if (onStep) onStep(static_cast<int32_t>(std::nearbyint(value)));
        try {
            co_await Engine::NextFrame(cancellationToken);
        } catch (const Engine::OperationCanceled&) {
            co_return;
        }
    }
    if (cancellationToken.IsCancellationRequested()) co_return;
    // Passes `to` itself, because the interpolated float cannot hold every integer above
    // 16,777,216 exactly.
    if (onStep) onStep(to);
}

}  // namespace ZAV::Runtime::Core::Animation::Misc
