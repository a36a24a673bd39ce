// The busted stamp and the score-commit sign shown through the UI system from their templates: their
// timelines, sounds, the safety timer, taps, and that a new show or a hide never strands an awaiter.

#include "config/AudioConfigSO.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/PointerEventData.h"
#include "game_ui/MOXBustedAnimation.h"
#include "game_ui/MOXScoreCommitAnimation.h"
#include "game_ui/TableHost.h"
#include "game_ui/TableTemplates.h"
#include "support/RecordingAudio.h"
#include "support/UIFrameworkHost.h"

#include <gtest/gtest.h>

namespace {

using namespace ZAV::Runtime::Core;
using Engine::Ease;
using Engine::EvaluateEase;

// Runs both overlays through the UI system, as a caller would. A show returns a task that
// completes when the effect ends, and the tests look at that task together with scale, opacity and
// the recorded sounds. The system finds an overlay by its id in the configuration, so
// configuration and templates are filled in before `Initialize()`.
class TurnEffects : public ::testing::Test {
protected:
    TurnEffects() {
        host.config->Overlays = {{"busted-anim-overlay", TableTemplateKeys::BustedOverlay, 0},
                                 {"score-commit-overlay", TableTemplateKeys::ScoreCommitOverlay, 0}};
        // Null stands in for the art lookup: scale, opacity, sound and completion are checked
        // here, not pictures.
        RegisterTableTemplates(*host.templates, nullptr);
        host.Initialize();
        audioConfig->MOXBustedSound = "audio/sfx_busted";
        audioConfig->MOXScoreCommitSound = "audio/sfx_score_commit";
        host.Step();
    }
    // Starts a show and hands the overlay out through `overlay`. The pointer is filled when the
    // system passes the element to the callback, so the caller's variable must live until then,
    // and the tests step a frame before using it. The audio is set in the same callback, so that
    // the sound of the starting show reaches the recorder.
    template <typename T>
    Engine::Task<ZAV::Runtime::Services::UIElementRef> Show(const std::string& id, T*& overlay) {
        return host.system->ShowAsync(id, [&](ZAV::Runtime::Services::IUIElement& element) {
            overlay = dynamic_cast<T*>(&element);
            overlay->SetAudio(audio, audioConfig);
        });
    }
    // Reads x alone; the target is taken from the overlay itself.
    static float Scale(TurnEffectOverlay* overlay) { return overlay->ResolvedTarget()->LocalScale().x; }
    // Opacity sits on the canvas group of the child named "Sign", so both templates need a child
    // of that name with that component.
    static float Alpha(TurnEffectOverlay* overlay) {
        return overlay->GetTransform().Find("Sign")->GetGameObject().GetComponent<Engine::CanvasGroup>()->Alpha();
    }
    // Steps to a time since the show began.
    void StepTo(double& now, double t) {
        host.StepSeconds(t - now);
        now = t;
    }

    TestSupport::UIFrameworkHost host;
    std::shared_ptr<TestSupport::RecordingAudio> audio = std::make_shared<TestSupport::RecordingAudio>();
    std::shared_ptr<AudioConfigSO> audioConfig = std::make_shared<AudioConfigSO>();
};

// The stamp shrinks from 180 % to full size in 0.25 s with OutBack, then shrinks to 80 % and fades
// out over 0.2 s.
TEST_F(TurnEffects, BustedStampLandsAndVanishesIn045SecondsEndingAtEightyPercentAndInvisible) {
    MOXBustedAnimation* overlay = nullptr;
    auto shown = Show("busted-anim-overlay", overlay);
    host.Step();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(audio->played, std::vector<std::string>{"audio/sfx_busted"});
    // One frame of 1/60 s has run since the show was asked for and counts towards its timeline, so
    // the start is set back by that frame.
    const double start = host.App().GetTime().GameTime() - 1.0 / 60.0;
    // Steps to the first frame at or after `t` and returns the time really reached: 0.47 s falls
    // between frames and gives 29 frames, 0.483 s. The 1e-9 keeps a rounding error from adding a
    // frame.
    auto at = [&](double t) {
        while (host.App().GetTime().GameTime() - start < t - 1e-9) host.Step();
        return host.App().GetTime().GameTime() - start;
    };
    for (double t : {0.1, 0.25, 0.35}) {
        const double now = at(t);
        const std::string where = "at " + std::to_string(now);
        float expected, alpha = 1.f;
        // Both branches give a scale and opacity of 1 at 0.25 s, so it does not matter on which
        // side rounding puts that sample. At 0.35 s p is 0.5, InSine gives 0.293 and the opacity
        // is 0.707.
        if (now <= 0.25) {
            expected = 1.8f - 0.8f * EvaluateEase(Ease::OutBack, static_cast<float>(now / 0.25));
        } else {
            const float p = static_cast<float>((now - 0.25) / 0.2);
            expected = 1.f - 0.2f * EvaluateEase(Ease::InBack, p);
            alpha = 1.f - EvaluateEase(Ease::InSine, p);
        }
        EXPECT_NEAR(Scale(overlay), expected, 0.03f) << where;
        EXPECT_NEAR(Alpha(overlay), alpha, 0.03f) << where;
        EXPECT_FALSE(shown.IsCompleted()) << where;
    }
    at(0.47);
    EXPECT_TRUE(shown.IsCompleted());
    EXPECT_FLOAT_EQ(Scale(overlay), 0.8f);
    EXPECT_FLOAT_EQ(Alpha(overlay), 0.f);
    EXPECT_FALSE(overlay->IsVisible());

    // The finished show left the scale at 0.8, so a second one must set its own starting size. It
    // is awaited at the end so that it does not outlive the test half played.
    auto again = Show("busted-anim-overlay", overlay);
    host.Step();
    EXPECT_GT(Scale(overlay), 1.5f) << "the next show stamps from 180 % again";
    TestSupport::Await(host, again);
}

TEST_F(TurnEffects, BustedSwallowsTapsAndANewShowReleasesTheFirstAwaiter) {
    MOXBustedAnimation* overlay = nullptr;
    auto first = Show("busted-anim-overlay", overlay);
    host.StepSeconds(0.1);
    Engine::PointerEventData tap;
    // The tap goes straight to the overlay; marking it used is how the stamp claims it.
    overlay->OnPointerClick(tap);
    EXPECT_TRUE(tap.used);
    EXPECT_TRUE(overlay->IsVisible()) << "a tap does not close the stamp";

    // Called on the overlay itself, not through the system, while the first show is still running.
    // The first task must then complete, or its caller would wait on an animation that has been
    // replaced.
    auto second = overlay->ShowAsync();
    host.Step();
    EXPECT_TRUE(first.IsCompleted());
    EXPECT_FALSE(second.IsCompleted());
    // The second show is about 0.32 s old here and 0.52 s after the next step, on either side of
    // its 0.45 s length.
    host.StepSeconds(0.3);
    EXPECT_FALSE(second.IsCompleted()) << "the second show plays in full";
    host.StepSeconds(0.2);
    EXPECT_TRUE(second.IsCompleted());
}

TEST_F(TurnEffects, BustedSafetyTimerEndsAShowWhoseAnimationIsLost) {
    MOXBustedAnimation* overlay = nullptr;
    auto shown = Show("busted-anim-overlay", overlay);
    host.Step();
    // Passing false kills the tweens without completing them, so the animation itself cannot
    // report its end and the timer has to.
    host.Runtime().Tweens().KillAll(false);
    // Open after about 0.87 s and complete by about 1.02 s: the timer leaves the normal 0.45 s
    // show ample room. It must also leave the same final scale as a normal end.
    host.StepSeconds(0.85);
    EXPECT_FALSE(shown.IsCompleted());
    host.StepSeconds(0.15);
    EXPECT_TRUE(shown.IsCompleted());
    EXPECT_FLOAT_EQ(Scale(overlay), 0.8f);
}

// Durations are zeroed in the show callback, before the animation starts. Both shows run together,
// and the sounds must come in the order in which the shows were asked for, even though there is
// nothing to animate.
TEST_F(TurnEffects, ZeroDurationsEndTheShowAtOnceWithTheSound) {
    MOXBustedAnimation* busted = nullptr;
    auto first = host.system->ShowAsync("busted-anim-overlay", [&](ZAV::Runtime::Services::IUIElement& element) {
        busted = dynamic_cast<MOXBustedAnimation*>(&element);
        busted->SetAudio(audio, audioConfig);
        busted->Tuning().stampDuration = 0;
        busted->Tuning().vanishDuration = 0;
    });
    MOXScoreCommitAnimation* commit = nullptr;
    auto second = host.system->ShowAsync("score-commit-overlay", [&](ZAV::Runtime::Services::IUIElement& element) {
        commit = dynamic_cast<MOXScoreCommitAnimation*>(&element);
        commit->SetAudio(audio, audioConfig);
        commit->Tuning().growDuration = 0;
        commit->Tuning().bounceDuration = 0;
        commit->Tuning().vanishDuration = 0;
    });
    host.Step(2);
    EXPECT_TRUE(first.IsCompleted());
    EXPECT_TRUE(second.IsCompleted());
    EXPECT_EQ(audio->played, (std::vector<std::string>{"audio/sfx_busted", "audio/sfx_score_commit"}));
}

TEST_F(TurnEffects, ScoreCommitGrowsSettlesHoldsAndSwellsOutIn053Seconds) {
    MOXScoreCommitAnimation* overlay = nullptr;
    // Taken before the show is requested, so the length measured below includes the frame in which
    // it starts.
    const double start = host.App().GetTime().GameTime();
    auto shown = Show("score-commit-overlay", overlay);
    host.Step();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(audio->played, std::vector<std::string>{"audio/sfx_score_commit"});
    // Together with the frame above this is about 0.17 s, near the peak of the overshoot; the next
    // step reaches about 0.34 s, after the bounce has settled and before the fade.
    host.StepSeconds(0.15);
    EXPECT_NEAR(Scale(overlay), 1.12f, 0.02f) << "grown to the overshoot";
    host.StepSeconds(0.17);
    EXPECT_NEAR(Scale(overlay), 1.f, 0.01f) << "settled and holding";
    EXPECT_NEAR(Alpha(overlay), 1.f, 1e-3f);
    EXPECT_FALSE(shown.IsCompleted());
    host.Ui().StepUntil([&] { return shown.IsCompleted(); }, 1.0);
    // The tolerance of 0.03 s is a little under two frames of 1/60 s.
    EXPECT_NEAR(host.App().GetTime().GameTime() - start, 0.53, 0.03) << "the whole show";
    EXPECT_FLOAT_EQ(Scale(overlay), 1.3f);
    EXPECT_FLOAT_EQ(Alpha(overlay), 0.f);

    // The sign ended at 130 %, so a small scale after one frame shows that the new show started
    // over.
    auto again = Show("score-commit-overlay", overlay);
    host.Step();
    EXPECT_LT(Scale(overlay), 0.5f) << "the next show starts again at 35 %";
    TestSupport::Await(host, again);
}

TEST_F(TurnEffects, ScoreCommitWithoutBounceGrowsStraightToRestAndZeroScalesTakeTheRestingScale) {
    MOXScoreCommitAnimation* overlay = nullptr;
    auto shown = host.system->ShowAsync("score-commit-overlay", [&](ZAV::Runtime::Services::IUIElement& element) {
        overlay = dynamic_cast<MOXScoreCommitAnimation*>(&element);
        // Without a bounce there is no overshoot to return from, so the growth aims at 1 instead
        // of 1.12. A vanish scale of zero means no change of size: the sign fades where it stands
        // and does not shrink away.
        overlay->Tuning().bounceDuration = 0;
        overlay->Tuning().vanishScale = {0, 0, 0};
    });
    host.StepSeconds(0.2);
    EXPECT_NEAR(Scale(overlay), 1.f, 0.01f);
    host.StepSeconds(0.1);
    EXPECT_NEAR(Scale(overlay), 1.f, 0.01f) << "the vanish keeps the resting size";
    TestSupport::Await(host, shown);
    EXPECT_FLOAT_EQ(Scale(overlay), 1.f);
}

TEST_F(TurnEffects, ScoreCommitNewShowOrHideReleasesTheEarlierAwaiter) {
    MOXScoreCommitAnimation* overlay = nullptr;
    auto first = Show("score-commit-overlay", overlay);
    host.StepSeconds(0.1);
    // The first task came from the system and this one from the overlay; starting the second must
    // complete the first.
    auto second = overlay->ShowAsync();
    host.Step();
    EXPECT_TRUE(first.IsCompleted()) << "the earlier show's caller goes on";
    host.StepSeconds(0.1);
    // Hiding cuts the second show short. Its task must complete all the same, and the scale goes
    // back to 1, not to the 1.3 of a show that ran to its end.
    auto hidden = host.system->HideAsync("score-commit-overlay");
    TestSupport::Await(host, hidden);
    EXPECT_TRUE(second.IsCompleted());
    EXPECT_FLOAT_EQ(Scale(overlay), 1.f) << "back to its base scale";
}

// The match awaits these shows: an effect that goes away mid-show must still let its caller go on.
TEST_F(TurnEffects, AnEffectSwitchedOffOrDestroyedMidShowStillEndsItsShow) {
    MOXBustedAnimation* busted = nullptr;
    auto stamped = Show("busted-anim-overlay", busted);
    host.StepSeconds(0.1);
    // No frame is stepped before the check, so the show has to end within the `SetActive` call.
    busted->GetGameObject().SetActive(false);
    EXPECT_TRUE(stamped.IsCompleted());

    MOXScoreCommitAnimation* sign = nullptr;
    auto first = Show("score-commit-overlay", sign);
    host.StepSeconds(0.1);
    auto shown = sign->ShowAsync();
    host.StepSeconds(0.1);
    // The sign is gone after this call, so only the tasks are read. They too must be complete
    // without another frame: the system's show and the one started directly on the sign.
    Engine::GameObject::DestroyImmediate(&sign->GetGameObject());
    EXPECT_TRUE(first.IsCompleted());
    EXPECT_TRUE(shown.IsCompleted());
}

}  // namespace
