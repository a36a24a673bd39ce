#pragma once
// Keeps the work time of every frame (everything but the frame limiter's sleep) for benchmarks.

#include "engine/core/Event.h"

#include <cstddef>
#include <vector>

namespace Engine {

class IFrame;

class FrameTimeRecorder {
public:
    explicit FrameTimeRecorder(IFrame& frame);

    // Seconds of work of each finished frame, oldest first.
    const std::vector<double>& Samples() const { return _samples; }
    // The p-quantile (0..1) of the samples; 0 when there are none.
    double Percentile(double p) const;
    void Reset() { _samples.clear(); }

private:
    IFrame& _frame;
    std::vector<double> _samples;
    bool _started = false;
    Subscription _frameStart;
};

}  // namespace Engine
