#pragma once
// A headless application on a manual clock (1/60 s a frame) on a temporary data folder, with the
// unobserved-failure handler captured and a check that no counted value outlives the test.

#include "Counted.h"
#include "engine/async/Task.h"
#include "engine/core/Application.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Engine::Testing {

class AsyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        Counted::alive = 0;
        ApplicationOptions options;
        options.backend = Backend::Headless;
        options.renderer = RendererKind::Null;
        options.quitDrainSeconds = 2.0;
        app = std::make_unique<TestSupport::TestApp>(options);
        _previous = SetUnobservedFailureHandler([this](std::exception_ptr error) { unobserved.push_back(error); });
        // The first frame advances no time; start every test from a frame that has run.
        app->StepFrames(1);
    }
    void TearDown() override {
        app.reset();
        SetUnobservedFailureHandler(std::move(_previous));
        EXPECT_EQ(Counted::alive, 0) << "a frame or a result was not freed";
    }

    int64_t Frame() const { return app->GetTime().FrameCount(); }

    std::unique_ptr<TestSupport::TestApp> app;
    std::vector<std::exception_ptr> unobserved;

private:
    UnobservedFailureHandler _previous;
};

}  // namespace Engine::Testing
