/*
 * Turns memory size, processor count, graphics chip name and display rate into one of four frame
 * rates and hands it to the application. Memory decides first; the chip and the processors are
 * looked at only on devices above the medium memory limit. The overloads that take no device look
 * up the running application and pass its device info on to the ones that do. Nothing is stored
 * between calls.
 */
#include "core/performance/PerformanceService.h"

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/runtime/Application.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

constexpr int32_t LOW_MEMORY_MAX_MB = 3072;
constexpr int32_t MEDIUM_MEMORY_MAX_MB = 6144;
constexpr int32_t HIGH_RATE_MIN_PROCESSORS = 8;
constexpr int HIGH_RATE_MIN_GPU_SCORE = 2;

struct GpuRow {
    // Lower-case fragments to look for anywhere in the name. A row that lists fewer than four
    // leaves the rest empty, and ScoreGpu has to skip those, since an empty fragment is found in
    // every name.
    std::array<std::string_view, 4> needles;
    int score;
};

// Rows are tried in order and the first match decides.
constexpr std::array<GpuRow, 6> GPU_ROWS{{
    {{"adreno (7", "adreno 7"}, 3},
    {{"adreno (6", "adreno 6", "mali-g7", "mali g7"}, 2},
    {{"mali-g8", "mali g8"}, 3},
    {{"adreno (5", "adreno 5", "mali-g5", "mali g5"}, 1},
    {{"powervr", "mali-4"}, 0},
    {{"mali-t"}, 0},
}};
constexpr int UNKNOWN_GPU_SCORE = 1;

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace

void PerformanceService::SetTargetFrameRate() {
    auto* app = Engine::Application::Current();
    if (app == nullptr) {
        Engine::Log::Warning("[PerformanceService] No application is running; the frame rate stays as it is.");
        return;
    }
    SetTargetFrameRate(app->GetDeviceInfo(), *app);
}

void PerformanceService::SetTargetFrameRate(const Engine::DeviceInfo& device, Engine::Application& app) {
    // With vsync on the display would pace the frames and the target below would mean nothing.
    app.SetVSyncCount(0);
    const int refresh = GetRefreshRateOr60(device);
    const int32_t memory = device.SystemMemorySizeMB();

    int target = MEDIUM_FPS;
    if (memory <= LOW_MEMORY_MAX_MB) {
        target = LOW_FPS;
    } else if (memory <= MEDIUM_MEMORY_MAX_MB) {
        target = MEDIUM_FPS;
    } else {
        const int32_t processors = device.ProcessorCount();
        const int score = ScoreGpu(device.GraphicsDeviceName());
        // Failing one of the three tests is enough to stay at 60. With 8192 MB, 8 processors and a
        // chip scored 3, a 120 Hz or 144 Hz display gets 120, a 90 Hz one 90 and a 60 Hz one 60.
        if (refresh < HIGH_FPS_90 || processors < HIGH_RATE_MIN_PROCESSORS || score < HIGH_RATE_MIN_GPU_SCORE) {
            target = MEDIUM_FPS;
        } else {
            target = refresh < HIGH_FPS_120 ? HIGH_FPS_90 : HIGH_FPS_120;
        }
    }
    app.SetTargetFrameRate(target);
}

int PerformanceService::GetRefreshRateOr60() {
    auto* app = Engine::Application::Current();
    return app == nullptr ? MEDIUM_FPS : GetRefreshRateOr60(app->GetDeviceInfo());
}

int PerformanceService::GetRefreshRateOr60(const Engine::DeviceInfo& device) {
    const Engine::RefreshRate rate = device.DisplayRefreshRate();
    if (rate.denominator == 0) return MEDIUM_FPS;
    const auto hz = static_cast<float>(static_cast<double>(rate.numerator) / rate.denominator);
    // The default rounding mode sends halves to the even neighbour: 59.5 and 60.5 both become 60.
    const float rounded = std::nearbyint(hz);
    // Tested before the conversion because casting a float outside the range of int is undefined
    // behaviour. 60000/1001 is about 59.94 and passes as 60; a rate of 0 or below falls back to
    // 60.
    if (!std::isfinite(rounded) || rounded <= 0.0f ||
        rounded > static_cast<float>(std::numeric_limits<int32_t>::max() / 2)) {
        return MEDIUM_FPS;
    }
    return static_cast<int>(rounded);
}

int PerformanceService::ScoreGpu(std::string_view gpuName) {
    if (gpuName.empty()) return UNKNOWN_GPU_SCORE;
    const std::string name = AsciiLower(gpuName);
    for (const auto& row : GPU_ROWS) {
        for (std::string_view needle : row.needles) {
            if (!needle.empty() && name.find(needle) != std::string::npos) return row.score;
        }
    }
    return UNKNOWN_GPU_SCORE;
}
