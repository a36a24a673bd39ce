/*
 * Moves one node along its timeline and ends it. Goto runs Startup on the first forward move,
 * splits the move at cycle borders, hands each stretch to the subclass's Render and fires the
 * callbacks. The position counts time over all cycles without the delay; CycleAt and LocalAt turn
 * it into a cycle and a time within it. Render and the callbacks may kill the node, so Goto checks
 * dead before going on after them.
 */
#include "engine/tween/TweenNode.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {

namespace {
// A frame that would cross more cycles than this (a tiny cycle looping forever after a stall) renders
// only the last of them: the per-cycle callbacks of the skipped ones do not run.
constexpr int MAX_CYCLES_PER_MOVE = 4096;
}  // namespace

TweenNode::TweenNode(TweenManager* owner) : manager(owner), status(std::make_shared<TweenStatus>()) {}

TweenNode::~TweenNode() = default;

// Exceptions end here in the log, so a failing callback does not stop the tween. Startup and
// Render are not wrapped this way: what they throw leaves Goto.
void TweenNode::Invoke(const std::function<void()>& callback) {
    if (!callback) return;
    try {
        callback();
    } catch (const std::exception& e) {
        Log::Exception(e);
    } catch (...) {
        Log::Exception(std::current_exception());
    }
}

double TweenNode::FullDuration() const {
    // Tested before the loop count, so an endless tween of zero length has length 0, not infinity.
    if (duration <= 0.0) return 0.0;
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return duration * std::max(loops, 1);
}

bool TweenNode::TargetAlive() const {
    return !targetAlive || targetAlive();
}

float TweenNode::EasedProgress(double local) const {
    float u = duration > 0.0 ? static_cast<float>(local / duration) : 1.f;
    // Only the curve gets clamped progress. Ease::Custom without a curve falls through to
    // EvaluateEase.
    if (ease == Ease::Custom && curve) return curve->Evaluate(std::clamp(u, 0.f, 1.f));
    return EvaluateEase(ease, u);
}

double TweenNode::CycleProgress(int cycle, double b, bool forward) const {
    // With no duration EasedProgress ignores its argument and uses progress 1, so forward lands on
    // the eased end and backward on the start.
    if (duration <= 0.0) return forward ? EasedProgress(0.0) : 0.0;
    double local = b;
    // Odd cycles run mirrored: with a duration of 2, time 0.5 in cycle 1 is read at 1.5.
    if (loopType == LoopType::Yoyo && (cycle % 2) == 1) local = duration - b;
    if (loopType == LoopType::Rewind && b >= duration) local = 0.0;
    return EasedProgress(local);
}

int TweenNode::CycleAt(double p) const {
    if (duration <= 0.0) return 0;
    // The exact end belongs to the last cycle: with a duration of 1 and 3 loops, position 3 would
    // floor to 3, but the last index is 2.
    if (loops >= 0 && p >= FullDuration()) return std::max(loops, 1) - 1;
    double c = std::floor(p / duration);
    // Capped before the cast, as converting a double outside the range of int is undefined.
    return c > static_cast<double>(std::numeric_limits<int>::max() - 1) ? std::numeric_limits<int>::max() - 1
                                                                        : static_cast<int>(c);
}

double TweenNode::LocalAt(double p, int cycle) const {
    return std::clamp(p - static_cast<double>(cycle) * duration, 0.0, duration);
}

int TweenNode::CompletedLoops() const {
    // At the end CycleAt gives the last index, one less than the cycles done.
    if (completed) return std::max(loops, 1);
    if (duration <= 0.0) return 0;
    return CycleAt(position);
}

void TweenNode::Goto(double p, bool forward, bool fire) {
    if (dead || !TargetAlive()) return;
    double full = FullDuration();
    p = std::clamp(p, 0.0, full);
    // The direction wins over the requested time: a forward call with an earlier time stays at the
    // current position, and likewise backward.
    if (forward) p = std::max(p, position);
    if (!forward) p = std::min(p, position);

    if (!startedUp) {
        if (!forward) return;  // nothing to undo
        startedUp = true;
        Startup();
        if (fire) Invoke(onStart);
        if (dead) return;
    }

    // The position cannot leave 0 here, so completed alone records whether the step has been
    // played. It plays once whatever the loop count.
    if (duration <= 0.0) {
        if (forward) {
            if (completed) return;
            Render(0, 0.0, 0.0, true, fire);
            if (dead) return;
            completed = true;
            if (fire) {
                Invoke(onUpdate);
                if (!dead) Invoke(onStepComplete);
                if (!dead) Invoke(onComplete);
            }
        } else if (completed) {
            Render(0, 0.0, 0.0, false, false);
            completed = false;
        }
        return;
    }

    double prev = position;
    int c0 = CycleAt(prev);
    int c1 = CycleAt(p);
    if (forward) {
        if (c0 == c1) {
            Render(c0, LocalAt(prev, c0), LocalAt(p, c1), true, fire);
        } else {
            // Each crossed cycle is finished before the next begins: with a duration of 1, going
            // from 0.5 to 2.25 renders 0.5 to 1, then 0 to 1, then 0 to 0.25.
            Render(c0, LocalAt(prev, c0), duration, true, fire);
            if (dead) return;
            if (fire) Invoke(onStepComplete);
            // With c0 at 0 and c1 at 10000, rendering resumes at cycle 5904.
            int first = std::max(c0 + 1, c1 - MAX_CYCLES_PER_MOVE);
            for (int c = first; c < c1 && !dead; ++c) {
                // Set before the cycle renders, so callbacks that query the tween see this cycle
                // and not the one the move began in.
                position = static_cast<double>(c) * duration;
                BeginCycle(c, true);
                Render(c, 0.0, duration, true, fire);
                if (!dead && fire) Invoke(onStepComplete);
            }
            if (dead) return;
            position = static_cast<double>(c1) * duration;
            BeginCycle(c1, true);
            Render(c1, 0.0, LocalAt(p, c1), true, fire);
        }
        if (dead) return;
        position = p;
        if (fire) Invoke(onUpdate);
        if (dead) return;
        // The last cycle's step callback fires here, because the end is not a crossing: CycleAt
        // keeps it in the last cycle.
        if (p >= full && !completed) {
            completed = true;
            if (fire) {
                Invoke(onStepComplete);
                if (!dead) Invoke(onComplete);
            }
        }
    } else {
        if (c0 == c1) {
            Render(c0, LocalAt(prev, c0), LocalAt(p, c1), false, false);
        } else {
            // Going back, cycles strictly between the two are not rendered: from 2.5 to 0 with a
            // duration of 1, cycle 2 returns to its start, then cycle 0 runs from 1 to 0.
            Render(c0, LocalAt(prev, c0), 0.0, false, false);
            if (dead) return;
            BeginCycle(c1, false);
            Render(c1, duration, LocalAt(p, c1), false, false);
        }
        if (dead) return;
        position = p;
        // Cleared so that a replay can complete again.
        if (p < full) completed = false;
    }
}

void TweenNode::Die(bool completedRun) {
    if (dead) return;
    // Set before any callback runs, so a nested kill returns at once.
    dead = true;
    // Killed from its own completion callback, or a finished step of a killed sequence: it did complete.
    completedRun = completedRun || completed;
    status->state = completedRun ? TweenState::Completed : TweenState::Killed;
    OnDie(completedRun);
    if (!parent) Invoke(onKill);
    // Taken into a local, so each listener is told once and its captures are freed on return, even
    // while a list still holds the node.
    auto listeners = std::move(finishListeners);
    finishListeners.clear();
    for (auto& listener : listeners) {
        Invoke([&] { listener(completedRun); });
    }
}

}  // namespace Engine
