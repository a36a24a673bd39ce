#pragma once
// Picks the run's target frame rate from what the device can sustain: weak devices at 30 frames a second,
// strong ones at the display's high rates. Applied once at start; nothing changes it afterwards.

#include <string_view>

namespace Engine {
class Application;
class DeviceInfo;
}  // namespace Engine

class PerformanceService {
public:
    static constexpr int LOW_FPS = 30;
    static constexpr int MEDIUM_FPS = 60;
    static constexpr int HIGH_FPS_90 = 90;
    static constexpr int HIGH_FPS_120 = 120;

    PerformanceService() = delete;

    // Applies the policy to the live application with its own device info.
    static void SetTargetFrameRate();
    // The same against a given device, so that the facts read can be chosen and counted.
    static void SetTargetFrameRate(const Engine::DeviceInfo& device, Engine::Application& app);

    static int GetRefreshRateOr60();
    static int GetRefreshRateOr60(const Engine::DeviceInfo& device);

    // A rough class of the graphics chip: 0 weak to 3 strong; 1 when the name tells nothing.
    static int ScoreGpu(std::string_view gpuName);
};
