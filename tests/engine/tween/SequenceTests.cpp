/*
 * Checks how a sequence lays tweens, intervals, callbacks and other sequences along one timeline
 * and plays them back. The tests build a sequence by chaining calls, advance time, and compare the
 * values written to each Prop and the callbacks that ran. Beyond placement they cover handing a
 * property from one step to the next, loops, an ease over the whole timeline, killing and
 * completing, and steps whose target dies. A tween belongs to at most one sequence, and a sequence
 * placed inside another can no longer be extended.
 */
#include "TweenTestSupport.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Engine {
namespace {

using namespace TweenTesting;

class SequenceTest : public TweenFixture {};

TEST_F(SequenceTest, AppendJoinInsertIntervalAndCallbacksPlaceStepsInTime) {
    Prop a, b, c, d, e, f;
    std::vector<float> callbackTimes;
    float now = 0.f;
    bool completed = false;
    Sequence seq = tweens.NewSequence();
    // Append places a step at the current end, Join at the start of the step appended last, and
    // Insert at an absolute time. The inserted e ends at 0.375, inside the timeline, so the
    // interval still runs from 0.75 to 1. The delay of f counts towards the length: 1 + 0.125 +
    // 0.25 = 1.375.
    seq.Append(Linear(a, 1.f, 0.5f))                            // 0     .. 0.5
        .Join(Linear(b, 1.f, 0.25f))                            // 0     .. 0.25
        .Append(Linear(c, 1.f, 0.25f))                          // 0.5   .. 0.75
        .Join(Linear(d, 1.f, 0.125f))                           // 0.5   .. 0.625
        .Insert(0.125f, Linear(e, 1.f, 0.25f))                  // 0.125 .. 0.375
        .AppendInterval(0.25f)                                  // end at 1
        .AppendCallback([&] { callbackTimes.push_back(now); })  // at 1
        .Join(Linear(f, 1.f, 0.25f).SetDelay(0.125f))           // 1.125 .. 1.375
        .InsertCallback(0.25f, [&] { callbackTimes.push_back(now); })
        .OnComplete([&] { completed = true; });
    EXPECT_FLOAT_EQ(seq.Duration(), 1.375f);

    struct Row {
        float at;
        float a, b, c, d, e, f;
    };
    const Row rows[] = {
        {0.125f, 0.25f, 0.5f, 0.f, 0.f, 0.f, 0.f},  {0.25f, 0.5f, 1.f, 0.f, 0.f, 0.5f, 0.f},
        {0.5625f, 1.f, 1.f, 0.25f, 0.5f, 1.f, 0.f}, {1.f, 1.f, 1.f, 1.f, 1.f, 1.f, 0.f},
        {1.25f, 1.f, 1.f, 1.f, 1.f, 1.f, 0.5f},     {1.375f, 1.f, 1.f, 1.f, 1.f, 1.f, 1.f},
    };
    // Each row can be derived from the start times above: at 0.5625, c has run 0.0625 of its 0.25
    // s and is at 0.25, while d has run 0.0625 of 0.125 s and is at 0.5.
    for (const auto& row : rows) {
        while (now < row.at) {
            // Moved on before the update, so that a callback records the time at the end of its
            // frame; the other way round it would be one DT early.
            now += DT;
            tweens.Update(DT, DT);
        }
        EXPECT_FLOAT_EQ(a.value, row.a) << "at " << row.at;
        EXPECT_FLOAT_EQ(b.value, row.b) << "at " << row.at;
        EXPECT_FLOAT_EQ(c.value, row.c) << "at " << row.at;
        EXPECT_FLOAT_EQ(d.value, row.d) << "at " << row.at;
        EXPECT_FLOAT_EQ(e.value, row.e) << "at " << row.at;
        EXPECT_FLOAT_EQ(f.value, row.f) << "at " << row.at;
        EXPECT_EQ(completed, row.at >= 1.375f);
    }
    // Callbacks run in timeline order, not in the order they were added: the one at 0.25 was
    // inserted last.
    EXPECT_EQ(callbackTimes, (std::vector<float>{0.25f, 1.f}));
    EXPECT_FALSE(seq.IsAlive());
}

// With no step to join, the first Join starts at 0, and the second starts alongside it.
TEST_F(SequenceTest, JoinOnAnEmptySequenceStartsAtTheBeginning) {
    Prop a, b;
    tweens.NewSequence().Join(Linear(a, 1.f, 0.5f)).Join(Linear(b, 1.f, 0.25f));
    Step(0.25f);
    EXPECT_FLOAT_EQ(a.value, 0.5f);
    EXPECT_FLOAT_EQ(b.value, 1.f);
}

TEST_F(SequenceTest, ChainedStepsOnOnePropertyHandOverEvenInOneLongFrame) {
    // The bounce of a button: 0.9 -> 1.05 in 0.12 s, then settle to 1.0 in 0.14 s, ending exactly there.
    for (float firstFrame : {0.12f, 0.19f}) {
        Prop scale{0.9f};
        tweens.NewSequence()
            .Append(tweens.To<float>(scale.Get(), scale.Set(), 1.05f, 0.12f).SetEase(Ease::OutQuad))
            .Append(tweens.To<float>(scale.Get(), scale.Set(), 1.f, 0.14f).SetEase(Ease::OutSine));
        // 0.12 s ends exactly where the two steps meet. 0.19 s carries 0.07 s over into the second
        // step, half of its 0.14 s, so the leftover time must not be lost.
        tweens.Update(firstFrame, firstFrame);
        if (firstFrame == 0.12f) {
            EXPECT_EQ(scale.value, 1.05f);
        } else {
            // The settle reads its start (the peak) when it starts, not the 0.9 it was built over.
            EXPECT_NEAR(scale.value, 1.05f - 0.05f * EvaluateEase(Ease::OutSine, 0.5f), 1e-6f);
        }
        // Brings the total to 0.26 s, the exact length, or to 0.33 s, beyond it; both must land on
        // 1.
        tweens.Update(0.14f, 0.14f);
        EXPECT_EQ(scale.value, 1.f);
        EXPECT_EQ(tweens.ActiveCount(), 0);
    }
}

TEST_F(SequenceTest, NestedSequencesAndPerStepCallbacksRunInOrder) {
    Prop a, b, c;
    std::vector<std::string> events;
    // The returned callback copies the text, because it outlives this call, but refers to the
    // shared event list.
    auto log = [&](std::string what) { return [&events, what] { events.push_back(what); }; };
    Sequence inner = tweens.NewSequence();
    inner.Append(Linear(b, 1.f, 0.25f).OnStart(log("b start")).OnComplete(log("b done")))
        .AppendCallback(log("inner callback"))
        .OnComplete(log("inner done"));
    Sequence outer = tweens.NewSequence();
    // The inner sequence runs from 0.25 to 0.5 and c joins its start, so c ends at 0.375, before b
    // does. A sequence reports its own completion after its last step's.
    outer.Append(Linear(a, 1.f, 0.25f).OnComplete(log("a done")))
        .Append(inner)
        .Join(Linear(c, 1.f, 0.125f).OnComplete(log("c done")))
        .OnStepComplete(log("outer cycle"))
        .OnComplete(log("outer done"));
    EXPECT_TRUE(inner.IsInSequence());
    Step(0.5f);
    EXPECT_EQ(events, (std::vector<std::string>{"a done", "b start", "c done", "b done", "inner callback", "inner done",
                                                "outer cycle", "outer done"}));
    EXPECT_FALSE(inner.IsAlive());
    // The handle can still tell how the sequence ended after it is no longer alive.
    EXPECT_EQ(inner.State(), TweenState::Completed);
}

TEST_F(SequenceTest, LoopingSequencesRestartOrRunBackward) {
    struct Case {
        LoopType type;
        float at;
        float a, b;
        int callbacks;
    };
    // a: 0 -> 1 over [0, 0.5], b: 0 -> 1 over [0.5, 1], a callback at 0.5; two cycles.
    const Case cases[] = {
        {LoopType::Restart, 1.25f, 0.5f, 0.f, 1}, {LoopType::Restart, 1.75f, 1.f, 0.5f, 2},
        {LoopType::Restart, 2.f, 1.f, 1.f, 2},    {LoopType::Yoyo, 1.25f, 1.f, 0.5f, 1},
        {LoopType::Yoyo, 1.75f, 0.5f, 0.f, 1},    {LoopType::Yoyo, 2.f, 0.f, 0.f, 1},
        {LoopType::Rewind, 2.f, 0.f, 0.f, 2},
    };
    // One cycle lasts 1 s. At 1.25, Restart is 0.25 into a fresh cycle, so a is 0.5 and b is back
    // at 0, while Yoyo has turned round and stands at 0.75, with a at 1 and b at 0.5. Passing the
    // callback backward does not run it, so Yoyo stays at one call. Rewind plays both cycles
    // forward and then returns to the start.
    for (const auto& c : cases) {
        Prop a, b;
        int callbacks = 0;
        tweens.NewSequence()
            .Append(Linear(a, 1.f, 0.5f))
            .AppendCallback([&] { ++callbacks; })
            .Append(Linear(b, 1.f, 0.5f))
            .SetLoops(2, c.type);
        Step(c.at);
        EXPECT_FLOAT_EQ(a.value, c.a) << static_cast<int>(c.type) << " at " << c.at;
        EXPECT_FLOAT_EQ(b.value, c.b) << static_cast<int>(c.type) << " at " << c.at;
        EXPECT_EQ(callbacks, c.callbacks) << static_cast<int>(c.type) << " at " << c.at;
        // Some cases stop in the middle of the second cycle; without this their tweens would go on
        // using a and b after both have gone out of scope.
        tweens.KillAll();
    }
}

TEST_F(SequenceTest, TheSequenceEaseWarpsItsTimeline) {
    Prop a;
    tweens.NewSequence().Append(Linear(a, 1.f, 1.f)).SetEase(Ease::InQuad);
    // Half the time is eased to 0.5 * 0.5 = 0.25 of the timeline, and the linear step inside shows
    // that position directly.
    Step(0.5f);
    EXPECT_FLOAT_EQ(a.value, 0.25f);
}

TEST_F(SequenceTest, AKilledSequenceNeverRunsItsCompletionAndCompleteRunsEverything) {
    for (bool complete : {false, true}) {
        Prop a, b;
        std::vector<std::string> events;
        // Optional, so that a listener that was never called can be told apart from one that
        // received false. Even the step that has not started by the time of the kill must report.
        std::optional<bool> stepFinished;
        Tween second = Linear(b, 1.f, 0.5f).OnComplete([&] { events.push_back("b done"); });
        second.AddFinishListener([&](bool done) { stepFinished = done; });
        Sequence seq = tweens.NewSequence();
        seq.Append(Linear(a, 1.f, 0.5f))
            .Append(second)
            .AppendCallback([&] { events.push_back("last step"); })
            .OnComplete([&] { events.push_back("complete"); });
        Step(0.25f);
        // Comes 0.25 s in: a is half way and b has not begun. Passing true first plays the rest of
        // the timeline, callbacks included; false leaves the values where they are.
        seq.Kill(complete);
        // Time goes on after the end, which shows that a finished sequence neither writes nor
        // calls back again.
        Step(1.f);
        if (complete) {
            EXPECT_EQ(events, (std::vector<std::string>{"b done", "last step", "complete"}));
            EXPECT_EQ(a.value, 1.f);
            EXPECT_EQ(b.value, 1.f);
        } else {
            EXPECT_TRUE(events.empty());
            EXPECT_FLOAT_EQ(a.value, 0.5f);
            EXPECT_EQ(b.value, 0.f);
        }
        EXPECT_EQ(stepFinished, complete);
        EXPECT_EQ(seq.State(), complete ? TweenState::Completed : TweenState::Killed);
    }
}

TEST_F(SequenceTest, AStepWhoseTargetDiesStopsWhileTheSequenceGoesOn) {
    Prop a, b;
    bool alive = true;
    bool completed = false;
    tweens.NewSequence()
        .Append(Linear(a, 1.f, 0.5f).SetTarget(&a, [&] { return alive; }))
        .Append(Linear(b, 1.f, 0.5f))
        .OnComplete([&] { completed = true; });
    Step(0.25f);
    alive = false;
    // Counting writes catches a step that keeps setting an unchanged value, which comparing values
    // would miss.
    int writes = a.writes;
    Step(0.75f);
    EXPECT_EQ(a.writes, writes);
    // The dead step keeps its place in the timeline: b still runs from 0.5 to 1.
    EXPECT_EQ(b.value, 1.f);
    EXPECT_TRUE(completed);
}

TEST_F(SequenceTest, OnlyFreshTweensCanBePlaced) {
    // Created before the first sequence call, so that the warnings counted at the end are all
    // captured.
    LogCapture log;
    Prop a, b, c;
    Tween played = Linear(a, 1.f, 1.f);
    // One update is enough to start the tween, after which it can no longer be placed.
    Step(DT);
    Tween forever = Linear(b, 1.f, 0.25f).SetLoops(-1);
    Tween twice = Linear(c, 1.f, 0.25f);
    Sequence first = tweens.NewSequence();
    // The started tween is refused, while the endless one is accepted with a warning, so the
    // length is 0.25 + 0.25 = 0.5.
    first.Append(played).Append(forever).Append(twice);
    Sequence second = tweens.NewSequence();
    // The first call is refused because twice already belongs to the other sequence, so second
    // contains first alone and is 0.5 long.
    second.Append(twice).Append(first);
    second.Append(second);
    first.Append(second);  // first is inside second now: its timeline is fixed
    EXPECT_FALSE(played.IsInSequence());
    EXPECT_TRUE(forever.IsInSequence());
    EXPECT_TRUE(first.IsInSequence());
    EXPECT_FALSE(second.IsInSequence());
    EXPECT_FLOAT_EQ(first.Duration(), 0.5f);  // the endless loop plays once there
    EXPECT_FLOAT_EQ(second.Duration(), 0.5f);
    // The five are the started tween, the endless loop, the tween placed twice, the sequence
    // placed in itself, and the step added to a sequence that is already nested.
    EXPECT_EQ(log.Count(LogKind::Warning), 5u);
}

}  // namespace
}  // namespace Engine
