#include "engine/core/Application.h"
#include "engine/render/FrameTimeRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace {

using namespace Engine;

TEST(FrameTimeRecorder, KeepsOneSamplePerFinishedFrame) {
    std::random_device rd;
    ApplicationOptions options;
    options.renderer = RendererKind::Null;
    options.dataFolder = std::filesystem::temp_directory_path() / ("frametime-" + std::to_string(rd()));
    {
        Application app(options);
        FrameTimeRecorder recorder(app);
        EXPECT_EQ(recorder.Percentile(0.5), 0.0);
        app.StepFrames(5);
        // The fifth frame's time is known only when a sixth begins.
        ASSERT_EQ(recorder.Samples().size(), 4u);
        for (double s : recorder.Samples()) EXPECT_GE(s, 0.0);
        EXPECT_LE(recorder.Percentile(0.0), recorder.Percentile(0.5));
        EXPECT_LE(recorder.Percentile(0.5), recorder.Percentile(1.0));
        recorder.Reset();
        app.StepFrames(1);
        EXPECT_EQ(recorder.Samples().size(), 1u);
    }
    std::filesystem::remove_all(options.dataFolder);
}

}  // namespace
