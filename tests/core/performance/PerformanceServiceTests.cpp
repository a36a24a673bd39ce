/*
 * Checks how a target frame rate is chosen from memory, processor count, GPU name and display
 * refresh rate, and that the choice reaches the application with vsync off. FakeDevice supplies
 * the facts and counts reads, which shows when memory alone settles the matter. Two further tests
 * look at the parts on their own: rounding the refresh rate with its fallback to 60, and scoring
 * GPU names.
 */
#include "core/performance/PerformanceService.h"

#include "engine/core/Application.h"
#include "engine/device/DeviceInfo.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Device facts chosen by the test, counting which of them the policy read.
class FakeDevice : public Engine::DeviceInfo {
public:
    int32_t memoryMB = 4096;
    int32_t processors = 8;
    std::string gpu = "Mali-G78";
    Engine::RefreshRate refresh{60, 1};
    // Mutable because the overrides that count the reads are const.
    mutable int processorReads = 0;
    mutable int gpuReads = 0;

    int32_t SystemMemorySizeMB() const override { return memoryMB; }
    int32_t ProcessorCount() const override {
        ++processorReads;
        return processors;
    }
    std::string GraphicsDeviceName() const override {
        ++gpuReads;
        return gpu;
    }
    Engine::RefreshRate DisplayRefreshRate() const override { return refresh; }
};

class PerformanceServiceTest : public ::testing::Test {
protected:
    static Engine::ApplicationOptions Options() {
        Engine::ApplicationOptions options;
        // Headless with a null renderer, so the tests need neither a window nor a graphics device.
        options.backend = Engine::Backend::Headless;
        options.renderer = Engine::RendererKind::Null;
        return options;
    }

    TestSupport::TestApp app{Options()};
};

struct FrameRateCase {
    int32_t memoryMB;
    int32_t processors;
    const char* gpu;
    Engine::RefreshRate refresh;
    int expected;
    // Whether the policy should have looked at the processor count and GPU name at all.
    bool readsProcessorsAndGpu;
};

TEST_F(PerformanceServiceTest, ChoosesTheTargetFromMemoryProcessorsGpuAndRefreshRate) {
    // The rows sit on the limits. 3072 MB gives 30 and 3073 gives 60; 6144 still gives 60 without
    // further reads, and from 6145 the other facts count. Then 7 processors or a GPU scoring 1
    // keep it at 60; otherwise the rounded refresh rate decides, with 89 giving 60, 119 giving 90
    // and 120 giving 120.
    const std::vector<FrameRateCase> cases = {
        {3072, 16, "Adreno 740", {120, 1}, 30, false}, {1024, 16, "Adreno 740", {120, 1}, 30, false},
        {3073, 16, "Adreno 740", {120, 1}, 60, false}, {6144, 16, "Adreno 740", {120, 1}, 60, false},
        {8192, 8, "Mali-G78", {120, 1}, 120, true},    {8192, 8, "Mali-G78", {90, 1}, 90, true},
        {8192, 8, "Mali-G78", {60, 1}, 60, true},      {8192, 8, "Mali-G57", {120, 1}, 60, true},
        {6145, 7, "Adreno 740", {120, 1}, 60, true},   {6145, 8, "Adreno 740", {120000, 1001}, 120, true},  // 119.88 Hz
        {8192, 8, "Adreno 740", {0, 1}, 60, true},  // a display reporting 0 Hz counts as 60
        {8192, 8, "Adreno 740", {89, 1}, 60, true},    {8192, 8, "Adreno 740", {119, 1}, 90, true},
    };
    for (const auto& c : cases) {
        FakeDevice device;
        device.memoryMB = c.memoryMB;
        device.processors = c.processors;
        device.gpu = c.gpu;
        device.refresh = c.refresh;
        // Both settings are put to values that no case expects, so a result left over from the
        // previous case cannot pass.
        app.SetVSyncCount(1);
        app.SetTargetFrameRate(-1);

        PerformanceService::SetTargetFrameRate(device, app);

        const std::string label = std::to_string(c.memoryMB) + " MB, " + std::to_string(c.processors) + " cores, " +
                                  c.gpu + ", " + std::to_string(c.refresh.numerator) + "/" +
                                  std::to_string(c.refresh.denominator) + " Hz";
        EXPECT_EQ(app.TargetFrameRate(), c.expected) << label;
        EXPECT_EQ(app.VSyncCount(), 0) << label;
        // Compares whether a read took place, not how many there were. The row with 7 processors
        // expects the GPU name to be read too.
        EXPECT_EQ(device.processorReads > 0, c.readsProcessorsAndGpu) << label;
        EXPECT_EQ(device.gpuReads > 0, c.readsProcessorsAndGpu) << label;
    }
}

TEST_F(PerformanceServiceTest, TheLiveApplicationGetsItsTarget) {
    PerformanceService::SetTargetFrameRate();
    EXPECT_EQ(app.VSyncCount(), 0);
    // The exact figure depends on the machine running the test, so a positive target is all that
    // can be asked for.
    EXPECT_GT(app.TargetFrameRate(), 0);
}

// A half goes to the even neighbour: 59.5 and 60.5 both give 60, and 90.5 gives 90, where rounding
// halves up would give 61 and 91 for the last two. A zero numerator or denominator, or a rate that
// rounds to 0, gives 60.
TEST(PerformanceServiceRefreshRate, RoundsHalvesToEvenAndFallsBackTo60) {
    const std::vector<std::pair<Engine::RefreshRate, int>> cases = {
        {{60, 1}, 60},         {{119, 2}, 60},                                             // 59.5
        {{121, 2}, 60},                                                                    // 60.5
        {{120000, 1001}, 120},                                                             // 119.88
        {{181, 2}, 90},                                                                    // 90.5
        {{144, 1}, 144},       {{0, 1}, 60},   {{60, 0}, 60}, {{0, 0}, 60}, {{1, 3}, 60},  // 0.33 rounds to 0
    };
    for (const auto& [rate, expected] : cases) {
        FakeDevice device;
        device.refresh = rate;
        EXPECT_EQ(PerformanceService::GetRefreshRateOr60(device), expected)
            << rate.numerator << "/" << rate.denominator;
    }
}

// A higher score means a stronger GPU for the policy. Unfamiliar names get 1, not 0, so they rank
// above the families that are scored 0. Upper and lower case make no difference.
TEST(PerformanceServiceGpu, ScoresKnownChipFamiliesAndOneForAnythingElse) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"Adreno 740", 3},
        {"Adreno (740", 3},
        {"Adreno 650", 2},
        {"ADRENO 650", 2},
        {"Adreno (TM) 740", 1},
        {"Adreno (TM) 650", 1},
        {"Mali-G78", 2},
        {"Mali G710", 2},
        {"Mali-G810", 3},
        {"Mali-G57", 1},
        {"Adreno 530", 1},
        {"PowerVR Rogue GE8320", 0},
        {"Mali-400 MP", 0},
        {"Mali-T880", 0},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 1},
        {"", 1},
    };
    for (const auto& [name, expected] : cases) {
        // The quotes keep an empty name visible in a failure message.
        EXPECT_EQ(PerformanceService::ScoreGpu(name), expected) << '"' << name << '"';
    }
}

}  // namespace
