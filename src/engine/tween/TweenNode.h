#pragma once
// The running state of one tween or sequence. Owned by the manager (top level) or by the sequence it was
// placed in; game code only ever holds a Tween handle. Main thread only.
//
// Time model: a node has a delay, then `loops` cycles of `duration` seconds. Its position runs from 0 to
// FullDuration() (the delay excluded); moving the position renders every cycle it passes, so one long
// frame still fires every per-cycle callback and leaves chained steps in order.

#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTypes.h"

#include <functional>
#include <memory>
#include <vector>

namespace Engine {

class TweenManager;
class SequenceNode;

// Shared between a node and its handles so that a handle can still tell how its tween ended.
struct TweenStatus {
    TweenState state = TweenState::Alive;
};

class TweenNode {
public:
    explicit TweenNode(TweenManager* manager);
    virtual ~TweenNode();
    TweenNode(const TweenNode&) = delete;
    TweenNode& operator=(const TweenNode&) = delete;

    virtual bool IsSequence() const { return false; }

    // Seconds from position 0 to the end; +infinity with infinite loops.
    double FullDuration() const;
    bool TargetAlive() const;
    float EasedProgress(double local) const;
    // Eased progress within `cycle` at local time b, with a yoyo's odd cycles running back and a rewind
    // loop ending on its start.
    double CycleProgress(int cycle, double b, bool forward) const;

    // Moves to position p (clamped to the node's length). forward says which way time runs (a yoyo
    // sequence runs its children backward); callbacks fire only when fire is set.
    void Goto(double p, bool forward, bool fire);

    // Ends the node: Completed when asked or when its last cycle has run, otherwise Killed. Children end with it. Runs
    // the kill callback (top level only) and the finish listeners.
    void Die(bool completedRun);

    // Runs a user callback; a throwing callback is logged and does not stop the tween machinery.
    static void Invoke(const std::function<void()>& callback);

    // --- settings ------------------------------------------------------------------------------------
    double duration = 0.0;
    double delay = 0.0;
    int loops = 1;  // -1: forever
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::Default;
    std::shared_ptr<const AnimationCurve> curve;  // used when ease is Custom
    TimeMode timeMode = TimeMode::Scaled;
    bool relative = false;
    bool isFrom = false;
    const void* targetKey = nullptr;
    std::function<bool()> targetAlive;

    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void()> onStepComplete;
    std::function<void()> onComplete;
    std::function<void()> onKill;
    std::vector<std::function<void(bool completed)>> finishListeners;

    // --- state ---------------------------------------------------------------------------------------
    TweenManager* manager;
    SequenceNode* parent = nullptr;
    std::shared_ptr<TweenStatus> status;
    bool paused = false;
    bool startedUp = false;
    bool completed = false;
    bool dead = false;
    bool playedOnce = false;  // the top level has begun (delay or first step)
    double delayElapsed = 0.0;
    double position = 0.0;

    bool IsDead() const { return dead; }
    int CompletedLoops() const;

protected:
    // Reads start values. Called once, when the node first moves.
    virtual void Startup() {}
    // Renders cycle `cycle` moving from local time a to b (0..duration). A zero-length node is rendered
    // with a = b = 0: its end state when forward, its start state otherwise.
    virtual void Render(int cycle, double a, double b, bool forward, bool fire) = 0;
    // Called when a new cycle begins while moving (forward: entering at its start; backward: at its end).
    virtual void BeginCycle(int /*cycle*/, bool /*forward*/) {}
    virtual void OnDie(bool /*completedRun*/) {}

    int CycleAt(double p) const;
    double LocalAt(double p, int cycle) const;
};

}  // namespace Engine
