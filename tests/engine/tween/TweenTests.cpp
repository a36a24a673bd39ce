/*
 * Checks single tweens and their manager with no application behind them, stepping time by hand
 * through the fixture. A typical test builds a tween on a Prop, advances whole 1/64 s frames, and
 * compares the value, the writes or the callbacks with figures worked out from linear easing. The
 * fixture's manager outlives the locals of a test body, so a tween still running at the end must
 * not have callbacks that touch them.
 */
#include "TweenTestSupport.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <vector>

namespace Engine {
namespace {

using namespace TweenTesting;

class TweenTest : public TweenFixture {};

TEST_F(TweenTest, StartValueIsReadWhenTheTweenStartsNotWhenBuilt) {
    Prop p{1.f};
    Tween t = Linear(p, 10.f, 1.f).SetDelay(0.5f);
    p.value = 4.f;  // changed after building, before the delay has run out
    Step(0.25f);
    EXPECT_EQ(p.value, 4.f);
    EXPECT_EQ(p.writes, 0);
    // The first 0.25 s uses up the delay and the other 0.5 s is half the tween: 4 + 6 * 0.5 = 7.
    // Reading the start when built would give 1 + 9 * 0.5 = 5.5.
    Step(0.25f + 0.5f);
    EXPECT_FLOAT_EQ(p.value, 7.f);
    Step(0.5f);
    EXPECT_EQ(p.value, 10.f);
    EXPECT_FALSE(t.IsAlive());
    EXPECT_EQ(t.State(), TweenState::Completed);
}

TEST_F(TweenTest, RelativeAndFromTweensResolveAgainstTheValueAtStart) {
    struct Case {
        const char* name;
        bool relative;
        bool from;
        float atHalf;
        float atEnd;
    };
    const Case cases[] = {
        {"to", false, false, 6.f, 10.f},
        {"relative", true, false, 7.f, 12.f},     // 2 -> 2 + 10
        {"from", false, true, 6.f, 2.f},          // 10 -> 2 (the value at start)
        {"relative from", true, true, 7.f, 2.f},  // 12 -> 2
    };
    for (const auto& c : cases) {
        Prop p{0.f};
        Tween t = Linear(p, 10.f, 1.f);
        if (c.relative) t.SetRelative();
        if (c.from) t.From();
        // Changed after the options are set, so a start or end resolved too early shows up: the
        // plain case would be at 5 instead of 6 halfway.
        p.value = 2.f;
        Step(0.5f);
        EXPECT_FLOAT_EQ(p.value, c.atHalf) << c.name;
        Step(0.5f);
        EXPECT_FLOAT_EQ(p.value, c.atEnd) << c.name;
    }
}

TEST_F(TweenTest, LoopsRunEveryCycleModeAndReportEachCycle) {
    struct Case {
        LoopType type;
        int loops;
        float at;
        float expected;
    };
    // 0 -> 10 over 1 s, linear.
    const Case cases[] = {
        {LoopType::Restart, 3, 1.5f, 5.f},     {LoopType::Restart, 3, 3.f, 10.f},
        {LoopType::Yoyo, 3, 1.25f, 7.5f},      {LoopType::Yoyo, 3, 3.f, 10.f},
        {LoopType::Yoyo, 2, 2.f, 0.f},         {LoopType::Incremental, 3, 1.5f, 15.f},
        {LoopType::Incremental, 3, 3.f, 30.f}, {LoopType::Rewind, 2, 1.5f, 5.f},
        {LoopType::Rewind, 2, 2.f, 0.f},
    };
    for (const auto& c : cases) {
        Prop p;
        int cycles = 0;
        bool completed = false;
        Linear(p, 10.f, 1.f).SetLoops(c.loops, c.type).OnStepComplete([&] { ++cycles; }).OnComplete([&] {
            completed = true;
        });
        // Yoyo at 1.25 s is a quarter into its way back, 10 - 2.5 = 7.5. Incremental at 1.5 s has
        // its second cycle start from 10, giving 10 + 5 = 15. Two Yoyo cycles end back at 0, three
        // end at 10.
        Step(c.at);
        EXPECT_FLOAT_EQ(p.value, c.expected) << static_cast<int>(c.type) << " x" << c.loops << " at " << c.at;
        bool atEnd = c.at >= static_cast<float>(c.loops);
        EXPECT_EQ(completed, atEnd);
        // Before the end the cast drops the unfinished cycle: at 1.5 s one cycle has been
        // reported. The last cycle is reported as well as the completion.
        EXPECT_EQ(cycles, atEnd ? c.loops : static_cast<int>(c.at));
        // Cases stopped midway still refer to p, cycles and completed, which end with this
        // iteration.
        tweens.KillAll();
    }
}

TEST_F(TweenTest, InfiniteLoopsRunUntilKilledAndLongFramesCrossEveryCycle) {
    Prop p;
    int cycles = 0;
    Tween t = Linear(p, 1.f, 0.25f).SetLoops(-1).OnStepComplete([&] { ++cycles; });
    Step(10.f);
    EXPECT_TRUE(t.IsAlive());
    EXPECT_TRUE(std::isinf(t.Duration()));
    // 10 s / 0.25 s = 40, with the last cycle closing exactly on the final frame.
    EXPECT_EQ(cycles, 40);
    // 0.375 s is one and a half cycles, so the count goes up by one and the value stands at half.
    tweens.Update(0.375f, 0.375f);  // one long frame crosses a whole cycle and ends mid-way through the next
    EXPECT_EQ(cycles, 41);
    EXPECT_FLOAT_EQ(p.value, 0.5f);
    t.Kill();
    EXPECT_FALSE(t.IsAlive());
    EXPECT_EQ(t.State(), TweenState::Killed);
}

TEST_F(TweenTest, KillNeverCompletesAndCompleteJumpsToTheEnd) {
    Prop a, b, c;
    std::vector<std::string> events;
    // Records each way a tween can report its end, to check their order as well as their presence.
    // The name is captured by value because the argument is a temporary that is gone before the
    // callbacks run.
    auto watch = [&](Tween t, const std::string& name) {
        t.OnComplete([&events, name] { events.push_back(name + " complete"); }).OnKill([&events, name] {
            events.push_back(name + " died");
        });
        t.AddFinishListener([&events, name](bool done) { events.push_back(name + (done ? " finished" : " killed")); });
        return t;
    };
    Tween ta = watch(Linear(a, 10.f, 1.f), "a");
    Tween tb = watch(Linear(b, 10.f, 1.f).SetDelay(5.f), "b");
    Tween tc = watch(Linear(c, 10.f, 1.f).SetLoops(-1, LoopType::Yoyo), "c");
    Step(0.5f);
    // Killed halfway: the value stays at 5 and no completion is reported.
    ta.Kill();
    tb.Complete();  // still in its delay: starts and lands on the end at once
    Step(1.f);      // c is in its second, backward cycle
    // At 1.5 s the yoyo is on its way back, so the end of the current cycle is 0 and not 10.
    tc.Complete();  // looping forever: ends with the current cycle
    EXPECT_FLOAT_EQ(a.value, 5.f);
    EXPECT_EQ(b.value, 10.f);
    EXPECT_EQ(c.value, 0.f);
    // For each tween the completion, if there is one, comes first, then the kill callback, then
    // the finish listener. The kill callback also runs after a normal completion.
    EXPECT_EQ(events, (std::vector<std::string>{"a died", "a killed", "b complete", "b died", "b finished",
                                                "c complete", "c died", "c finished"}));
    // A finish listener added after the end learns how it ended.
    bool told = true;
    // told starts as true and must turn false here, which proves that the listener is called at
    // once; the next one turns it back.
    ta.AddFinishListener([&](bool done) { told = done; });
    EXPECT_FALSE(told);
    tb.AddFinishListener([&](bool done) { told = done; });
    EXPECT_TRUE(told);

    // Stopping a tween from its own completion does not undo that it completed.
    Prop d;
    // The callback uses the handle itself, so the handle has to exist before the callback is
    // attached.
    Tween td = Linear(d, 1.f, 0.25f);
    td.OnComplete([&] { td.Kill(); });
    Step(0.25f);
    EXPECT_EQ(td.State(), TweenState::Completed);
}

TEST(TweenManagerCurrentTest, CurrentIsTheNewestLiveManagerWhateverOrderTheyEndIn) {
    // Held by pointer so that they can end in any order; locals could end only in reverse order of
    // creation. Dropping the older manager must leave the newest current.
    auto first = std::make_unique<TweenManager>();
    auto second = std::make_unique<TweenManager>();
    EXPECT_EQ(TweenManager::Current(), second.get());
    first.reset();
    EXPECT_EQ(TweenManager::Current(), second.get());
    auto third = std::make_unique<TweenManager>();
    second.reset();
    EXPECT_EQ(TweenManager::Current(), third.get());
    third.reset();
    EXPECT_EQ(TweenManager::Current(), nullptr);
}

TEST_F(TweenTest, PauseRewindAndRestart) {
    Prop p;
    Tween t = Linear(p, 10.f, 1.f).SetDelay(0.25f);
    // 0.25 s of delay and 0.25 s of movement: 2.5.
    Step(0.5f);
    EXPECT_FLOAT_EQ(p.value, 2.5f);
    t.Pause();
    Step(1.f);
    EXPECT_FLOAT_EQ(p.value, 2.5f);
    EXPECT_TRUE(t.IsPaused());
    t.Play();
    // The second spent paused is not caught up: a further 0.25 s of movement gives 5.
    Step(0.25f);
    EXPECT_FLOAT_EQ(p.value, 5.f);
    t.Rewind();
    EXPECT_EQ(p.value, 0.f);
    // Rewinding writes the start value at once and leaves the tween stopped, so time passing
    // changes nothing until it is restarted.
    Step(0.5f);
    EXPECT_EQ(p.value, 0.f);
    t.Restart();
    Step(0.5f);  // the delay runs again
    EXPECT_FLOAT_EQ(p.value, 2.5f);
    t.TogglePause();
    EXPECT_TRUE(t.IsPaused());
}

TEST_F(TweenTest, ADestroyedTargetKillsItsTweenWithoutTouchingIt) {
    Prop p;
    bool alive = true;
    bool completed = false;
    std::optional<bool> finished;
    int owner = 0;
    // The address of owner serves as the key, and the function tells whether the target still
    // exists.
    Tween t = Linear(p, 10.f, 1.f).SetTarget(&owner, [&] { return alive; }).OnComplete([&] { completed = true; });
    t.AddFinishListener([&](bool done) { finished = done; });
    Step(0.5f);
    int writes = p.writes;
    alive = false;
    // The check has to come before the setter is called, since a real target would be gone by
    // then. The tween ends as killed, so the completion callback stays silent and the listener
    // gets false.
    Step(1.f);
    EXPECT_EQ(p.writes, writes);
    EXPECT_FALSE(t.IsAlive());
    EXPECT_FALSE(completed);
    EXPECT_EQ(finished, false);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, KillByTargetReachesOnlyThatTargetsTweens) {
    Prop a, b, c;
    int one = 0, two = 0;
    bool completed = false;
    Tween ta = Linear(a, 10.f, 1.f).SetTarget(&one);
    Tween tb = Linear(b, 10.f, 1.f).SetTarget(&one).OnComplete([&] { completed = true; });
    Tween tc = Linear(c, 10.f, 1.f).SetTarget(&two);
    Step(0.5f);
    EXPECT_TRUE(tweens.IsTweening(&one));
    // Returns how many tweens were ended. Without the second argument they stop where they are,
    // with no completion.
    EXPECT_EQ(tweens.Kill(&one), 2);
    EXPECT_FALSE(tweens.IsTweening(&one));
    EXPECT_TRUE(tc.IsAlive());
    EXPECT_FALSE(completed);
    // Passing true completes the tween instead, so its value jumps to 10.
    EXPECT_EQ(tweens.Kill(&two, true), 1);
    EXPECT_EQ(c.value, 10.f);
    EXPECT_EQ(tweens.Kill(nullptr), 0);
}

TEST_F(TweenTest, HandlesStaySafeAfterTheTweenAndTheManagerAreGone) {
    Tween empty;
    Sequence emptySeq;
    Tween dead;
    {
        TweenManager local;
        // Declared after the manager and so destroyed before it: when the manager kills the tween,
        // it must not call the getter or setter any more.
        Prop p;
        dead = local.To<float>(p.Get(), p.Set(), 1.f, 1.f);
        emptySeq = local.NewSequence();
    }  // the manager kills what is left
    // Three kinds of handle go through the same calls: a tween and a sequence whose manager has
    // ended, and one that never had a tween. Setters must still return something to chain on.
    for (Tween* h : {&empty, static_cast<Tween*>(&emptySeq), &dead}) {
        EXPECT_FALSE(h->IsAlive());
        EXPECT_FALSE(h->IsPlaying());
        h->SetEase(Ease::InQuad).SetDelay(1.f).SetLoops(3).SetRelative().From().OnComplete([] {});
        h->Play();
        h->Pause();
        h->Rewind();
        h->Complete();
        h->Kill();
        EXPECT_EQ(h->Duration(), 0.f);
        EXPECT_EQ(h->Elapsed(), 0.f);
    }
    // Appending to a sequence that has ended does nothing, and the earlier Complete call has not
    // changed how the dead tween ended.
    emptySeq.Append(dead).AppendInterval(1.f).AppendCallback([] {});
    EXPECT_EQ(dead.State(), TweenState::Killed);
}

TEST_F(TweenTest, IntegersRoundHalfToEvenAndColoursBlendPerChannel) {
    int count = 0;
    std::vector<int> shown;
    auto show = [&](const int& v) {
        count = v;
        shown.push_back(v);
    };
    tweens.To<int>([&] { return count; }, show, 32, 1.f).SetEase(Ease::Linear);  // half a unit per frame
    // Five frames give 2.5, which goes to the even 2, and seven give 3.5, which goes to 4.
    // Rounding halves up would give 3 for the first, and truncating would give 3 for the second.
    Step(5 * DT);
    EXPECT_EQ(count, 2);  // 2.5
    Step(2 * DT);
    EXPECT_EQ(count, 4);  // 3.5
    Step(1.f);
    EXPECT_EQ(shown.back(), 32);

    Color color{0, 100, 255, 0};
    tweens.To<Color>([&] { return color; }, [&](const Color& c) { color = c; }, Color{200, 100, 55, 255}, 1.f)
        .SetEase(Ease::Linear);
    Step(0.5f);
    // Each channel is blended alone: blue falls from 255 to 155, and alpha at 127.5 rounds to 128.
    EXPECT_EQ(color, (Color{100, 100, 155, 128}));
    Step(0.5f);
    EXPECT_EQ(color, (Color{200, 100, 55, 255}));
}

TEST_F(TweenTest, ValueTweensAndDelayedCallsAndAuthoredCurves) {
    std::vector<float> values;
    tweens.Value(10.f, 20.f, 0.5f, [&](float v) { values.push_back(v); }).SetEase(Ease::Linear);
    Step(0.25f);
    // An assertion that stops the test, because back() on an empty vector is undefined.
    ASSERT_FALSE(values.empty());
    EXPECT_FLOAT_EQ(values.back(), 15.f);
    Step(0.25f);
    EXPECT_EQ(values.back(), 20.f);

    int calls = 0;
    tweens.DelayedCall(0.5f, [&] { ++calls; });
    // 31 frames, one short of the 32 that make up 0.5 s.
    Step(0.484375f);
    EXPECT_EQ(calls, 0);
    Step(DT);
    EXPECT_EQ(calls, 1);

    // A curve that goes out and comes back: the value ends where it started.
    Prop p{3.f};
    Linear(p, 5.f, 1.f).SetEase(AnimationCurve({{0.f, 0.f, 0.f, 0.f}, {0.5f, 1.f, 0.f, 0.f}, {1.f, 0.f, 0.f, 0.f}}));
    // The middle key has the value 1, so 3 moves the whole way to 5; the last key is 0, so the
    // tween completes on 3 and not on its end value.
    Step(0.5f);
    EXPECT_FLOAT_EQ(p.value, 5.f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(p.value, 3.f);
}

TEST_F(TweenTest, ZeroDurationLandsOnTheEndAtTheFirstStep) {
    Prop p;
    bool completed = false;
    Linear(p, 4.f, 0.f).OnComplete([&] { completed = true; });
    // Building writes nothing, even with no duration; the first update both writes the end and
    // completes.
    EXPECT_EQ(p.writes, 0);
    tweens.Update(DT, DT);
    EXPECT_EQ(p.value, 4.f);
    EXPECT_TRUE(completed);
}

TEST_F(TweenTest, AThrowingCallbackIsLoggedAndTheTweenGoesOn) {
    LogCapture log;
    Prop p;
    // Throws whenever the tween updates, yet the tween must still reach its end value and
    // complete.
    Tween t = Linear(p, 1.f, 0.5f).OnUpdate([] { throw std::runtime_error("boom"); });
    Step(0.5f);
    EXPECT_EQ(p.value, 1.f);
    EXPECT_FALSE(t.IsAlive());
    EXPECT_EQ(t.State(), TweenState::Completed);
    EXPECT_FALSE(log.Lines().empty());
}

TEST_F(TweenTest, RotationTakesTheShortestArc) {
    Quat q;  // identity
    auto get = [&] { return q; };
    auto set = [&](const Quat& v) { q = v; };
    auto angleFromStart = [&] { return TweenQuaternion::AngleBetween({}, {q.x, q.y, q.z, q.w}); };
    // 270 degrees about z is 90 degrees the other way round.
    tweens.Rotate<Quat>(get, set, TweenQuaternion::FromEuler(0, 0, 270), 1.f).SetEase(Ease::Linear);
    // Halfway along the short arc is -45 degrees, where z is sin(-22.5 degrees), about -0.38. The
    // long way would be at 135 degrees with a positive z.
    Step(0.5f);
    EXPECT_NEAR(angleFromStart(), 45.0, 0.1);
    EXPECT_LT(q.z, 0.f);  // turning through -45 degrees
    Step(0.5f);
    // Compared by angle and not by component, since a quaternion and its negation are the same
    // rotation.
    EXPECT_NEAR(TweenQuaternion::AngleBetween({q.x, q.y, q.z, q.w}, TweenQuaternion::FromEuler(0, 0, -90)), 0.0, 0.1);

    // A full turn ends where it began and does not move on the way.
    q = Quat{};
    tweens.Rotate<Quat>(get, set, TweenQuaternion::FromEuler(0, 360, 0), 1.f);
    Step(0.5f);
    EXPECT_NEAR(angleFromStart(), 0.0, 0.1);
    // This tween has half a second left and would go on writing q alongside the next one.
    tweens.KillAll();

    // Relative: turned by 30 degrees from wherever it stands at start.
    TweenQuaternion start = TweenQuaternion::FromEuler(0, 0, 60);
    q = Quat{static_cast<float>(start.x), static_cast<float>(start.y), static_cast<float>(start.z),
             static_cast<float>(start.w)};
    tweens.Rotate<Quat>(get, set, TweenQuaternion::FromEuler(0, 0, 30), 1.f).SetRelative();
    // 60 degrees at the start plus 30 gives 90.
    Step(1.f);
    EXPECT_NEAR(TweenQuaternion::AngleBetween({q.x, q.y, q.z, q.w}, TweenQuaternion::FromEuler(0, 0, 90)), 0.0, 0.1);
}

}  // namespace
}  // namespace Engine
