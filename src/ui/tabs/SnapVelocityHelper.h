/*
 * Estimates drag speed from a list of timed positions that the caller owns. Push appends, and
 * ComputeContentsPerSecond first trims the list, then measures from its first sample to its last.
 * Samples must arrive in time order, since Trim cuts only from the front.
 */
#pragma once
// The speed of a drag over its most recent samples, in pages per second.

#include <algorithm>
#include <vector>

namespace ZAV::Runtime::Services {

class SnapVelocityHelper {
public:
    struct Sample {
        float timeInSeconds;
        float anchoredPositionX;
    };

    SnapVelocityHelper() = delete;

    static void Push(std::vector<Sample>& samples, float timeInSeconds, float anchoredPositionX) {
        samples.push_back({timeInSeconds, anchoredPositionX});
    }
    static void Trim(std::vector<Sample>& samples, float now, float window) {
        // The window is never shorter than 0.02 s.
        const float w = std::max(window, 0.02f);
        auto firstKept =
            std::find_if(samples.begin(), samples.end(), [&](const Sample& s) { return s.timeInSeconds >= now - w; });
        samples.erase(samples.begin(), firstKept);
    }
    static float ComputeContentsPerSecond(std::vector<Sample>& samples, float width, float now, float window) {
        Trim(samples, now, window);
        if (samples.size() < 2) return 0.f;
        const Sample& first = samples.front();
        const Sample& last = samples.back();
        // From -100 to -400 in 0.1 s at width 1000 gives -3 pages per second; the sign is the
        // direction. Both floors prevent division by zero.
        return (last.anchoredPositionX - first.anchoredPositionX) /
               std::max(last.timeInSeconds - first.timeInSeconds, 0.0001f) / std::max(width, 1.f);
    }
};

}  // namespace ZAV::Runtime::Services
