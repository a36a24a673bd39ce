/*
 * Runs a TweenManager inside a real application's frame loop instead of updating it by hand. The
 * fixture supplies an application with a null renderer and a fixed 1/64 s step, so frame counts
 * turn exactly into seconds. Each test builds its manager after the application, steps frames, and
 * reads the results from a Prop and from listeners.
 */
#include "TweenTestSupport.h"

#include "engine/core/Application.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

using namespace TweenTesting;

class TweenManagerTest : public ::testing::Test {
protected:
    static ApplicationOptions Options() {
        ApplicationOptions options;
        options.renderer = RendererKind::Null;
        options.timeStep = 1.0 / 64.0;
        options.seed = 1;
        return options;
    }
    TestSupport::TestApp app{Options()};
};

TEST_F(TweenManagerTest, TheTweenPhaseDrivesScaledAndUnscaledTweens) {
    struct Case {
        float timeScale;
        TimeMode mode;
        float expected;  // after a quarter second of real time, 0 -> 1 over 1 s
    };
    const Case cases[] = {
        {0.f, TimeMode::Scaled, 0.f},
        {0.f, TimeMode::Unscaled, 0.25f},
        {2.f, TimeMode::Scaled, 0.5f},
        {2.f, TimeMode::Unscaled, 0.25f},
    };
    TweenManager tweens(app);
    EXPECT_EQ(TweenManager::Current(), &tweens);
    app.StepFrames(1);  // the first frame has no time step
    for (const auto& c : cases) {
        Prop lone, inSequence;
        app.GetTime().SetTimeScale(c.timeScale);
        tweens.To<float>(lone.Get(), lone.Set(), 1.f, 1.f).SetEase(Ease::Linear).SetTimeMode(c.mode);
        // A step follows its sequence's clock, whatever its own says.
        Tween step = tweens.To<float>(inSequence.Get(), inSequence.Set(), 1.f, 1.f)
                         .SetEase(Ease::Linear)
                         .SetTimeMode(c.mode == TimeMode::Scaled ? TimeMode::Unscaled : TimeMode::Scaled);
        // The step carries the opposite mode, so the expected value can come only from the
        // sequence's mode.
        tweens.NewSequence().Append(step).SetTimeMode(c.mode);
        // 16 frames are 0.25 s of real time; at scale 2 the scaled clock covers 0.5 s.
        app.StepFrames(16);
        EXPECT_FLOAT_EQ(lone.value, c.expected) << "scale " << c.timeScale << " mode " << static_cast<int>(c.mode);
        EXPECT_FLOAT_EQ(inSequence.value, c.expected)
            << "scale " << c.timeScale << " mode " << static_cast<int>(c.mode);
        // The setters point into this iteration's Props, so unfinished tweens must go before those
        // leave scope.
        tweens.KillAll();
    }
}

TEST_F(TweenManagerTest, ATweenMadeInACallbackMovesFromTheNextFrame) {
    TweenManager tweens(app);
    app.StepFrames(1);
    Prop later;
    Tween made;
    tweens.DelayedCall(1.f / 64.f, [&] {
        made = tweens.To<float>(later.Get(), later.Set(), 1.f, 0.5f).SetEase(Ease::Linear);
    });
    app.StepFrames(1);
    EXPECT_TRUE(made.IsAlive());
    EXPECT_EQ(later.writes, 0);
    // 16 frames are 0.25 s, half the duration. Counting the creation frame too would give 17/32.
    app.StepFrames(16);
    EXPECT_FLOAT_EQ(later.value, 0.5f);
}

TEST_F(TweenManagerTest, AManagerGoneFromTheLoopCancelsWhatItRan) {
    Prop p;
    // Left empty until the listener runs, so "never told" differs from "told false".
    std::optional<bool> finished;
    {
        TweenManager tweens(app);
        tweens.To<float>(p.Get(), p.Set(), 1.f, 1.f).AddFinishListener([&](bool done) { finished = done; });
        app.StepFrames(2);
    }
    EXPECT_EQ(TweenManager::Current(), nullptr);
    EXPECT_EQ(finished, false);
    int writes = p.writes;
    app.StepFrames(2);  // nothing is registered any more
    EXPECT_EQ(p.writes, writes);
}

}  // namespace
}  // namespace Engine
