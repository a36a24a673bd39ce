// A window's frame loop waits while nothing is due, and wakes for what is: the headless computation of
// how long nothing is due, and a window on SDL's dummy video driver run in real time.

#include "engine/async/Delay.h"
#include "engine/async/Scheduler.h"
#include "engine/async/ThreadPool.h"
#include "engine/runtime/Application.h"
#include "engine/scene/ChangeMarks.h"
#include "engine/tween/TweenManager.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <limits>
#include <thread>

namespace {

using namespace Engine;
using TestSupport::HeadlessOptions;
using TestSupport::TempFolder;

constexpr double NONE = std::numeric_limits<double>::infinity();

TEST(IdleFrames, HowLongNothingIsDueFollowsWhatWaits) {
    TempFolder folder;
    Application app(HeadlessOptions(folder.Path(), RendererKind::Software));
    TweenManager tweens(app);
    app.StepFrames(2);
    EXPECT_EQ(app.SecondsUntilNextFrame(), NONE) << "nothing waits";

    struct Case {
        const char* what;
        std::function<Task<>(CancellationToken)> start;
        double due;  // seconds from the start of the frame after the one that started it
    };
    float value = 0;
    const Case cases[] = {
        {"a delay of game time", [](CancellationToken t) { return Delay(2.0, t); }, 2.0 - 1.0 / 60},
        {"a delay of unscaled time", [](CancellationToken t) { return DelayUnscaled(0.5, t); }, 0.5 - 1.0 / 60},
        {"a wait for frames", [](CancellationToken t) { return DelayFrames(3, t); }, 0.0},
        {"a wait for a condition", [](CancellationToken t) { return WaitUntil([] { return false; }, t); }, 0.0},
        {"a running tween",
         [&](CancellationToken) -> Task<> {
             tweens.To<float>([&] { return value; }, [&](const float& v) { value = v; }, 1.f, 0.5f);
             co_return;
         },
         0.0},
    };
    for (const Case& c : cases) {
        CancellationTokenSource cancel;
        Task<> waiting = c.start(cancel.Token());
        app.StepFrames(1);
        EXPECT_NEAR(app.SecondsUntilNextFrame(), c.due, 1e-4) << c.what;
        cancel.Cancel();
        tweens.KillAll(false);
        app.StepFrames(2);
        EXPECT_EQ(app.SecondsUntilNextFrame(), NONE) << c.what << " ended";
    }

    // Stopped game time ends no scaled delay.
    {
        CancellationTokenSource cancel;
        auto scaled = Delay(1.0, cancel.Token());
        app.GetTime().SetTimeScale(0.f);
        app.StepFrames(2);
        EXPECT_EQ(app.SecondsUntilNextFrame(), NONE);
        app.GetTime().SetTimeScale(1.f);
        cancel.Cancel();
        app.StepFrames(1);
    }

    // A change of the scene is answered by one more frame; a frame that asks for one gets it.
    ChangeMarks::Placement();
    app.StepFrames(1);
    EXPECT_EQ(app.SecondsUntilNextFrame(), 0.0);
    app.StepFrames(1);
    EXPECT_EQ(app.SecondsUntilNextFrame(), NONE);
    app.RequestFrameIn(0.25);
    app.StepFrames(1);
    EXPECT_NEAR(app.SecondsUntilNextFrame(), 0.25, 1e-9);
}

struct WindowHost {
    WindowHost() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        auto options = HeadlessOptions(folder.Path(), RendererKind::Software);
        options.backend = Backend::Window;
        app = std::make_unique<Application>(options);
    }
    TempFolder folder;
    std::unique_ptr<Application> app;
};

// Real time, on a shared machine: the bounds are loose, the frame counts far from the 60 a second a
// spinning loop runs.
TEST(IdleFrames, AWindowWaitsForTheNextDueTimeAndWakesForPostedWorkAndQuitSignals) {
    using Clock = std::chrono::steady_clock;
    WindowHost host;
    Application& app = *host.app;

    // A delay of 0.6 s comes on time, with few frames in between, and game time has moved on by it.
    bool done = false;
    double doneAt = 0;
    // Named, so that its captures outlive the frames it waits through.
    auto wait = [&]() -> Task<> {
        co_await Delay(0.6);
        done = true;
        doneAt = app.GetTime().GameTime();
        app.RequestQuit();
    };
    auto waiting = wait();
    const auto start = Clock::now();
    app.Run(std::nullopt, 5.0);
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_TRUE(done);
    EXPECT_GE(doneAt, 0.6);
    EXPECT_LT(took, 2.0);
    EXPECT_LT(app.FramesRun(), 12);
}

TEST(IdleFrames, PostedWorkAndQuitSignalsEndAWaitWithNothingDue) {
    using Clock = std::chrono::steady_clock;
    {
        WindowHost host;
        Application& app = *host.app;
        // Work on the pool comes back to the main thread while the loop waits for nothing else.
        auto comeBack = [&]() -> Task<> {
            auto hop = RunOnThreadPool([] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); });
            co_await hop;
            app.RequestQuit();
        };
        auto back = comeBack();
        const auto start = Clock::now();
        app.Run(std::nullopt, 20.0);
        EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 3.0) << "posted work";
        EXPECT_LT(app.FramesRun(), 12);
    }
    {
        WindowHost host;
        std::thread signal([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            std::raise(SIGTERM);
        });
        const auto start = Clock::now();
        host.app->Run(std::nullopt, 20.0);
        signal.join();
        EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 3.0) << "a quit signal";
    }
}

}  // namespace
