/*
 * Samples each finished frame's work time when the next frame starts; quantiles come from a sorted
 * copy, so the samples keep their order.
 */
#include "engine/render/FrameTimeRecorder.h"

#include "engine/core/Frame.h"

#include <algorithm>
#include <cmath>

namespace Engine {

FrameTimeRecorder::FrameTimeRecorder(IFrame& frame) : _frame(frame) {
    // At the start of a frame the previous frame's work time is final.
    _frameStart = frame.AddPhaseHandler(FramePhase::PointerEvents, [this] {
        // The first call has no finished frame behind it.
        if (_started) _samples.push_back(_frame.LastFrameWorkSeconds());
        _started = true;
    });
}

double FrameTimeRecorder::Percentile(double p) const {
    if (_samples.empty()) return 0.0;
    std::vector<double> sorted = _samples;
    std::sort(sorted.begin(), sorted.end());
    double rank = std::clamp(p, 0.0, 1.0) * static_cast<double>(sorted.size() - 1);
    // Nearest rank: of 5 samples, p = 0.9 gives 3.6 and so index 4, the largest.
    size_t index = static_cast<size_t>(std::llround(rank));
    return sorted[std::min(index, sorted.size() - 1)];
}

}  // namespace Engine
