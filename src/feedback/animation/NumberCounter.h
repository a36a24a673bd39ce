#pragma once
// Counts an integer from one value to another over a time, reporting each frame's value (a score or a
// balance rolling up). Main thread only.

#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"

#include <cstdint>
#include <functional>

namespace ZAV::Runtime::Core::Animation::Misc {

class NumberCounter {
public:
    // The first value reported is the one after one frame's step; the last, `to`, is reported twice (the
    // last loop frame and once more). A cancelled count ends quietly, without the final report.
    static Engine::Task<> CountAsync(int32_t from, int32_t to, float duration, std::function<void(int32_t)> onStep,
                                     Engine::CancellationToken cancellationToken = {}, bool useUnscaledTime = true);
};

}  // namespace ZAV::Runtime::Core::Animation::Misc
