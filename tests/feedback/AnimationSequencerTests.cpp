/*
 * Drives AnimationSequencer frame by frame on a FeedbackHost and checks when steps start, when a
 * play completes and where the targets end up. Add appends a step and records the host's time at
 * each of its start events in starts, while completion callbacks count into completed. A test
 * calls a play method, advances the host with Step, StepSeconds or StepUntil, and then reads the
 * returned task, these records and the transforms. MoveBy serves as the ruler: one full run raises
 * y by 150 at intensity 1, so the final height tells how many runs were made.
 */
#include "FeedbackHost.h"

#include "engine/async/Cancellation.h"
#include "engine/core/Log.h"
#include "engine/di/ContainerBuilder.h"
#include "engine/di/Scope.h"
#include "engine/ui/CanvasGroup.h"
#include "feedback/animation/AnimationSequencer.h"
#include "support/RecordingAudio.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

using namespace ZAV::Runtime::Services::Animation;
using Engine::Vector3;
using FeedbackTest::DT;
using FeedbackTest::FeedbackHost;
using P = AnimationPresetType;

// A component whose methods a template named for a step's event.
class Receiver : public Engine::Component, public IAnimationStepReceiver {
public:
    // The name decides the outcome: "Ring" is counted and reported as handled, "Boom" throws
    // before it can be counted, and other names return false without side effects.
    bool InvokeStepMethod(std::string_view method) override {
        if (method == "Boom") throw std::runtime_error("boom");
        if (method != "Ring") return false;
        ++rings;
        return true;
    }
    int rings = 0;
};

// Holds one sequencer with its audio service injected. Tests that need a fresh one point sequencer
// at a new component, because Add works on that member, and register their own completion
// callback.
class AnimationSequencerTest : public ::testing::Test {
protected:
    AnimationSequencerTest() {
        Engine::ContainerBuilder builder;
        builder.RegisterInstance(audio).As<ZAV::Runtime::Services::IAudioManager>();
        scope = std::make_unique<Engine::Scope>(Engine::Scope::Build(std::move(builder)));
        object = Engine::GameObject::Create("Sequencer");
        sequencer = object->AddComponent<AnimationSequencer>();
        // Runs once the component is on the object, so that the sequencer receives the recording
        // audio and step sounds show up in audio->played.
        scope->GetResolver().InjectGameObject(*object);
        completions = sequencer->AddCompletionCallback([this] { ++completed; });
    }
    // Ends the scope while the host, the audio and the other members still exist.
    ~AnimationSequencerTest() override { scope.reset(); }

    Engine::Transform& NewTarget(const std::string& name = "Target") {
        return Engine::GameObject::Create(name)->GetTransform();
    }
    // A step at linear ease; its starts are counted and timed.
    AnimationSequenceItem& Add(Engine::Transform& target, P preset, float delay, float duration,
                               std::function<void(AnimationPresetOptions&)> tweak = {}) {
        // The tweak runs after the defaults and the linear ease are set, so it can override
        // either. It is tested first because calling an empty std::function throws.
        AnimationPresetOptions options = AnimationPresetOptions::Default();
        options.EaseType = AnimationEaseType::Linear;
        if (tweak) tweak(options);
        auto& step = sequencer->AddStep(AnimationSequenceItem(&target, preset, delay, duration, options));
        size_t index = starts.size();
        starts.emplace_back();
        // The listener captures the index and not a reference to the inner vector, since a later
        // Add grows starts and may move its elements.
        step.OnStepEvent().AddBoundListener(nullptr, "", [this, index] { starts[index].push_back(host.Now()); });
        return step;
    }
    // The count is the total number of runs, not the repeats after the first: Looping(3) moves a
    // MoveBy target by 3 * 150 = 450.
    static std::function<void(AnimationPresetOptions&)> Looping(int count) {
        return [count](AnimationPresetOptions& o) {
            o.Loop = true;
            o.LoopCount = count;
        };
    }
    // Asks done before each frame, so a condition that already holds costs no time, and once more
    // at the end, so one that turns true on the last frame still counts. The limit keeps a play
    // that never completes from hanging the test.
    bool StepUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / DT) && !done(); ++i) host.Step();
        return done();
    }

    // Declared first, so it is built before the other members and destroyed after them.
    FeedbackHost host;
    std::shared_ptr<TestSupport::RecordingAudio> audio =
        std::make_shared<TestSupport::RecordingAudio>();
    std::unique_ptr<Engine::Scope> scope;
    Engine::GameObject* object = nullptr;
    AnimationSequencer* sequencer = nullptr;
    uint64_t completions = 0;
    int completed = 0;
    // One list per Add call, in call order, each holding the host times at which that step
    // started.
    std::vector<std::vector<double>> starts;
    Engine::LogCapture log;
};

TEST_F(AnimationSequencerTest, WithoutStepsBothPlaysCompleteAtOnce) {
    // No frame is stepped in this test, so both completions have to happen inside the play calls
    // themselves.
    sequencer->Play();
    EXPECT_EQ(completed, 1);
    auto task = sequencer->PlayAsync(true);
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(completed, 2);
}

TEST_F(AnimationSequencerTest, StepsStartAtTheirOwnDelaysAndThePlayCompletesWithTheLastOne) {
    struct Case {
        std::vector<float> delays;
        std::vector<float> durations;
        // The largest delay plus duration, not a sum: delays 0 and 0.3 with durations of 0.5 give
        // max(0.5, 0.8) = 0.8. In the second case the first step ends last, at 0.2 + 0.5 = 0.7.
        double completesAt;
    };
    // The total duration (1 s by default) does not lengthen a play.
    const Case cases[] = {
        {{0.f, 0.3f}, {0.5f, 0.5f}, 0.8},
        {{0.2f, 0.f}, {0.5f, 0.5f}, 0.7},
        {{0.f}, {0.5f}, 0.5},
        {{0.f, 0.1f, 0.f}, {0.25f, 0.5f, 0.005f}, 0.6},  // 0.005 is raised to 0.01
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.completesAt);
        // Add takes its index from the size of starts, so clearing it makes the indexes match the
        // new sequencer's steps from 0 again.
        starts.clear();
        completed = 0;
        auto* owner = Engine::GameObject::Create("Sequencer");
        sequencer = owner->AddComponent<AnimationSequencer>();
        sequencer->AddCompletionCallback([this] { ++completed; });
        for (size_t i = 0; i < c.delays.size(); ++i) Add(NewTarget(), P::MoveBy, c.delays[i], c.durations[i]);
        double t0 = host.Now();
        auto task = sequencer->PlayAsync(true);
        ASSERT_TRUE(StepUntil([&] { return task.IsCompleted(); }, 2.0));
        EXPECT_TRUE(task.IsCompletedSuccessfully());
        EXPECT_EQ(completed, 1);
        EXPECT_GE(host.Now() - t0, c.completesAt - 1e-6);
        // Time advances in whole frames, so the end may be seen up to one DT late but not early;
        // 1e-6 absorbs rounding.
        EXPECT_LT(host.Now() - t0, c.completesAt + DT + 1e-6);
        for (size_t i = 0; i < c.delays.size(); ++i) {
            ASSERT_EQ(starts[i].size(), 1u) << i;
            EXPECT_GE(starts[i][0] - t0, c.delays[i] - 1e-6) << i;
            EXPECT_LT(starts[i][0] - t0, c.delays[i] + DT) << i;
        }
    }
}

TEST_F(AnimationSequencerTest, ALoopingStepRunsBesideTheTimelineWithItsEventAndSoundOnlyAtTheFirstStart) {
    Engine::Transform& fading = NewTarget("Fading");
    Engine::Transform& rising = NewTarget("Rising");
    Add(fading, P::FadeIn, 0.f, 0.5f).SetStepAudio("pop");
    Add(rising, P::MoveBy, 0.f, 0.2f, Looping(3)).SetStepAudio("whoosh");
    auto task = sequencer->PlayAsync(true);
    ASSERT_TRUE(StepUntil([&] { return task.IsCompleted(); }, 1.0));
    // The three looping runs need 0.6 s, yet the play ends with the fading step at 0.5 s: a
    // looping step does not hold the play open.
    EXPECT_NEAR(host.Now(), 0.5 + DT, 2 * DT);
    EXPECT_TRUE(sequencer->IsActive());  // the loop goes on after the play completed
    host.StepSeconds(1.0);
    // Three runs, each built from where the last one left the target.
    EXPECT_NEAR(rising.Position().y, 450.f, 1e-3f);
    // Loop states are looked up by step index, and the iteration count equals the loop count once
    // the last run is over.
    EXPECT_EQ(sequencer->LoopStates().at(1).CurrentIteration, 3);
    EXPECT_EQ(starts[1].size(), 1u);
    EXPECT_EQ(audio->played, (std::vector<std::string>{"pop", "whoosh"}));
    EXPECT_EQ(completed, 1);
}

TEST_F(AnimationSequencerTest, OnlyLoopingStepsCompleteAfterTheTotalAndPlayingOneLoopingStepRunsItsCount) {
    Engine::Transform& rising = NewTarget();
    Add(rising, P::MoveBy, 0.f, 0.25f, Looping(0));  // 0: for ever
    // With no step that ends by itself, this total decides when the play completes: 1.25 s, the
    // time of five runs of 0.25 s.
    sequencer->SetTotalDuration(1.25f);
    double t0 = host.Now();
    auto task = sequencer->PlayAsync(true);
    ASSERT_TRUE(StepUntil([&] { return task.IsCompleted(); }, 2.0));
    EXPECT_NEAR(host.Now() - t0, 1.25, 2 * DT);
    float y = rising.Position().y;
    host.StepSeconds(0.5);
    // The target is still climbing after completion, so the endless loop outlives the play that
    // started it.
    EXPECT_GT(rising.Position().y, y);

    // Alone, a looping step with a count of 2 and a delay: the timeline lasts delay plus duration.
    sequencer->StopAnimation();
    Engine::Transform& twice = NewTarget();
    Add(twice, P::MoveBy, 0.125f, 0.25f, Looping(2));
    // The first play already raised the counter to 1, which would satisfy the wait below before
    // the second play had run.
    completed = 0;
    t0 = host.Now();
    sequencer->PlayStep(1);
    ASSERT_TRUE(StepUntil([&] { return completed == 1; }, 1.0));
    // 0.125 + 0.25 = 0.375; the second run falls outside the timeline and is only seen in the
    // final height of 2 * 150 = 300.
    EXPECT_NEAR(host.Now() - t0, 0.375, 2 * DT);
    host.StepSeconds(1.0);
    EXPECT_NEAR(twice.Position().y, 300.f, 1e-3f);
}

TEST_F(AnimationSequencerTest, APendingPlayEndsCancelledByTheNextPlayDisablingStopAndItsToken) {
    Engine::Transform& target = NewTarget();
    Add(target, P::MoveBy, 0.f, 0.5f);

    auto first = sequencer->PlayAsync(true);
    host.Step(4);
    auto second = sequencer->PlayAsync(true);
    // No frame passes between the second call and this check: the new play cancels the pending one
    // before it returns.
    EXPECT_TRUE(first.IsCanceled());
    ASSERT_TRUE(StepUntil([&] { return second.IsCompleted(); }, 1.0));
    EXPECT_TRUE(second.IsCompletedSuccessfully());

    auto disabled = sequencer->PlayAsync(true);
    host.Step(4);
    // Disabling the object both cancels the awaiter and leaves the sequencer inactive, as Stop
    // does further down.
    object->SetActive(false);
    EXPECT_TRUE(disabled.IsCanceled());
    EXPECT_FALSE(sequencer->IsActive());
    object->SetActive(true);

    auto stopped = sequencer->PlayAsync(true);
    host.Step(4);
    sequencer->Stop();
    EXPECT_TRUE(stopped.IsCanceled());
    EXPECT_FALSE(sequencer->IsActive());

    // Cancelling the caller's token pauses the animation where it stands.
    Engine::CancellationTokenSource source;
    auto cancelled = sequencer->PlayAsync(true, source.Token());
    host.Step(8);
    source.Cancel();
    EXPECT_TRUE(cancelled.IsCanceled());
    Vector3 held = target.Position();
    host.Step(8);
    EXPECT_EQ(target.Position(), held);
    // Unlike Stop or disabling, a cancelled token keeps the sequence active, only held in place.
    EXPECT_TRUE(sequencer->IsActive());
    // Five plays were started, but only the second reached its end; cancelled plays do not raise
    // the completion callback.
    EXPECT_EQ(completed, 1);
}

TEST_F(AnimationSequencerTest, CompleteJumpsEveryStepToItsEndAndPauseHoldsIt) {
    Engine::Transform& a = NewTarget();
    Engine::Transform& b = NewTarget();
    Add(a, P::MoveBy, 0.f, 1.f);
    Add(b, P::ScaleIn, 0.25f, 1.f);
    auto task = sequencer->PlayAsync(true);
    host.Step(8);
    sequencer->Pause();
    EXPECT_TRUE(sequencer->IsPaused());
    Vector3 held = a.Position();
    // Frames go on passing during the pause, so an unchanged position shows that the sequence
    // itself stands still.
    host.Step(8);
    EXPECT_EQ(a.Position(), held);
    sequencer->TogglePlayPause();
    host.Step(8);
    EXPECT_GT(a.Position().y, held.y);
    sequencer->Complete();
    // Complete ends the task as a success, not as a cancellation, and does so without another
    // frame.
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_NEAR(a.Position().y, 150.f, 1e-3f);
    EXPECT_EQ(b.LocalScale(), Vector3::One());
    // The delayed step has exactly one start on record after the jump, neither none nor two.
    EXPECT_EQ(starts[1].size(), 1u);
}

TEST_F(AnimationSequencerTest, APlayWithNothingToWaitForCompletesAtOnce) {
    // Every step unbuildable: the awaiter is not left waiting.
    Engine::Transform& target = NewTarget();
    Add(target, P::None, 0.f, 0.5f).SetStepAudio("never");
    auto nothing = sequencer->PlayAsync(true);
    EXPECT_TRUE(nothing.IsCompletedSuccessfully());
    EXPECT_EQ(completed, 1);
    // A step that could not be built raises no start event and plays no sound, although a sound
    // was set on it.
    EXPECT_TRUE(starts[0].empty());
    EXPECT_TRUE(audio->played.empty());
    EXPECT_TRUE(log.Contains(Engine::LogKind::Warning,
                             "[AnimationPresetLibrary] Skipping step 'None' for target 'Target' because tween could "
                             "not be created."));

    // A timeline that has completed while its loop still runs: a play without rebuild completes at once.
    sequencer->StopAnimation();
    auto* owner = Engine::GameObject::Create("Looper");
    sequencer = owner->AddComponent<AnimationSequencer>();
    sequencer->AddCompletionCallback([this] { ++completed; });
    Add(NewTarget(), P::MoveBy, 0.f, 0.25f);
    Add(NewTarget(), P::MoveBy, 0.f, 0.25f, Looping(-1));
    auto first = sequencer->PlayAsync(true);
    ASSERT_TRUE(StepUntil([&] { return first.IsCompleted(); }, 1.0));
    completed = 0;
    // Passing false keeps the existing sequence, whose timeline is already over. Only the loop is
    // running, and the play does not wait for that.
    auto again = sequencer->PlayAsync(false);
    EXPECT_TRUE(again.IsCompletedSuccessfully());
    EXPECT_EQ(completed, 1);
}

TEST_F(AnimationSequencerTest, AStepListenerRunsOncePerStartAndNameBoundListenersFallBackToADirectCall) {
    Engine::Transform& target = NewTarget();
    auto* receiver = target.GetGameObject().AddComponent<Receiver>();
    int calls = 0;
    int runtime = 0;
    auto& step = Add(target, P::MoveBy, 0.f, 0.25f);
    // This listener carries its own call, so the method name is not looked up as well; otherwise
    // rings would grow by two per play instead of one.
    step.OnStepEvent().AddBoundListener(receiver, "Ring", [&] { ++calls; });
    step.OnStepEvent().AddBoundListener(receiver, "Ring");  // stored by name only
    // The exception is caught and logged: the play still completes, and the two plays leave
    // exactly two error messages.
    step.OnStepEvent().AddBoundListener(receiver, "Boom");
    auto subscription = step.OnStepEvent().AddListener([&] { ++runtime; });
    for (int play = 1; play <= 2; ++play) {
        auto task = sequencer->PlayAsync(true);
        ASSERT_TRUE(StepUntil([&] { return task.IsCompleted(); }, 1.0));
        EXPECT_EQ(calls, play);
        EXPECT_EQ(receiver->rings, play);
        EXPECT_EQ(runtime, play);
    }
    EXPECT_EQ(log.Messages(Engine::LogKind::Error),
              (std::vector<std::string>(2, "[AnimationSequenceItem] Fallback invocation error on Target.Boom: boom")));
    // Without the fallback only the listeners that carry their call run.
    step.SetFallbackDirectInvoke(false);
    // The step has no delay, so its start event fires inside Play and the counts can be read
    // without stepping. calls goes to 3, while rings stays at 2 because "Ring" was reached only
    // through the fallback.
    sequencer->Play(true);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(receiver->rings, 2);
}

TEST_F(AnimationSequencerTest, RewindPutsIdleTargetsBackAndStopsALivePlayWhereItStands) {
    Engine::Transform& target = NewTarget();
    target.SetLocalPosition({0.f, 10.f, 0.f});
    Add(target, P::MoveBy, 0.f, 0.5f);
    auto task = sequencer->PlayAsync(true);
    // Stops partway through the 0.5 s move, so that a reset to 10 could be told apart from
    // standing still.
    host.Step(16);
    float midway = target.Position().y;
    sequencer->Rewind();  // live: stopped, not reset; the awaiter is left to the next play
    EXPECT_FALSE(sequencer->IsActive());
    EXPECT_FALSE(task.IsCompleted());
    host.Step(8);
    EXPECT_EQ(target.Position().y, midway);
    sequencer->Rewind();  // idle: back to the state cached at the first build
    EXPECT_EQ(target.Position().y, 10.f);
    auto next = sequencer->PlayAsync(true);
    // The awaiter left over from the rewound play is released here, as cancelled, by the play that
    // follows.
    EXPECT_TRUE(task.IsCanceled());

    // The intensity multiplier scales the next build; a step played alone starts from its cached state.
    sequencer->SetIntensityMultiplier(2.f);
    sequencer->PlayStep(0);
    EXPECT_TRUE(next.IsCanceled());
    EXPECT_EQ(target.Position().y, 10.f);
    host.StepSeconds(0.6);
    // 10 + 2 * 150 = 310: the multiplier scales the distance, not the starting point.
    EXPECT_NEAR(target.Position().y, 310.f, 1e-3f);
    sequencer->RewindStep(0);
    EXPECT_EQ(target.Position().y, 10.f);
}

TEST(AnimationSequenceItemTest, StoredValuesAreMigratedAndClamped) {
    struct Case {
        float delay;
        float duration;
        // Used only when it lies after the delay; the duration then becomes end minus delay, for
        // example 0.7 - 0.2 = 0.5.
        float legacyEnd;
        float expected;
    };
    const Case cases[] = {
        {0.2f, 0.5f, 0.7f, 0.5f},     // the older start/end form
        {0.2f, 1.f, 0.7f, 0.5f},      // the end wins over a different stored duration
        {0.5f, 0.3f, 0.4f, 0.3f},     // an end before the start is left alone
        {0.f, 0.002f, 0.f, 0.01f},    // durations are at least 0.01
        {0.1f, 0.5f, 0.105f, 0.01f},  // and so is a migrated one
    };
    for (const auto& c : cases) {
        AnimationSequenceItem step;
        step.SetDelay(c.delay);
        step.SetDuration(c.duration);
        step.SetLegacyEndTime(c.legacyEnd);
        EXPECT_NEAR(step.Duration(), c.expected, 1e-6f) << c.delay << " " << c.legacyEnd;
        // A used end is reset to 0, so it cannot overwrite a duration set later. An end not after
        // the delay stays stored, like 0.4 with a delay of 0.5.
        EXPECT_EQ(step.LegacyEndTime(), c.legacyEnd > c.delay ? 0.f : c.legacyEnd);  // migrated once
        EXPECT_NEAR(step.EndTime(), std::max(c.delay, 0.f) + c.expected, 1e-6f);
    }
    AnimationSequenceItem step;
    EXPECT_EQ(step.Preset(), P::ScaleIn);
    EXPECT_FALSE(step.IsValid());
    step.SetDelay(-1.f);
    EXPECT_EQ(step.Delay(), 0.f);
    // The multiplier is capped at 3, and the options handed out carry the capped value as their
    // intensity.
    step.SetIntensityMultiplier(5.f);
    EXPECT_EQ(step.IntensityMultiplier(), 3.f);
    EXPECT_EQ(step.GetOptions().Intensity, 3.f);

    // This test has no fixture, so it creates its own host before making a game object.
    FeedbackHost host;
    auto* sequencer = Engine::GameObject::Create("S")->AddComponent<AnimationSequencer>();
    sequencer->SetTotalDuration(-1.f);
    EXPECT_EQ(sequencer->TotalDuration(), 0.f);
    sequencer->SetIntensityMultiplier(5.f);  // no steps: nothing to store it on
    sequencer->AddStep(AnimationSequenceItem());
    // The sequencer passes the multiplier on to its steps, where the same cap turns 5 into 3.
    sequencer->SetIntensityMultiplier(5.f);
    EXPECT_EQ(sequencer->Steps()[0].IntensityMultiplier(), 3.f);
    EXPECT_EQ(sequencer->Label(), "Sequence");
}

}  // namespace
