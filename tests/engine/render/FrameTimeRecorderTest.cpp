/*
 * Steps a test app frame by frame and checks what a frame time recorder attached to it has
 * sampled.
 */
#include "engine/core/Application.h"
#include "engine/render/FrameTimeRecorder.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine;

TEST(FrameTimeRecorder, KeepsOneSamplePerFinishedFrame) {
    ApplicationOptions options;
    options.renderer = RendererKind::Null;
    TestSupport::TestApp app(options);
    FrameTimeRecorder recorder(app);
    EXPECT_EQ(recorder.Percentile(0.5), 0.0);
    app.StepFrames(5);
    // The fifth frame's time is known only when a sixth begins.
    ASSERT_EQ(recorder.Samples().size(), 4u);
    for (double s : recorder.Samples()) EXPECT_GE(s, 0.0);
    EXPECT_LE(recorder.Percentile(0.0), recorder.Percentile(0.5));
    EXPECT_LE(recorder.Percentile(0.5), recorder.Percentile(1.0));
    recorder.Reset();
    // Reset drops the samples but not the frame under way: this sixth frame's start finishes the
    // fifth, giving one sample.
    app.StepFrames(1);
    EXPECT_EQ(recorder.Samples().size(), 1u);
}

}  // namespace
