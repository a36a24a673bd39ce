/*
 * Forwards handle calls to the node behind a weak pointer, so a handle never keeps its tween
 * alive. Node() is the gate for calls that a tween in a sequence still accepts, TopNode() for
 * those that would move it or change its delay or loops; when the gate gives null, the call does
 * nothing. How a tween ended is read from the shared status, which outlives the node.
 */
#include "engine/tween/Tween.h"

#include "engine/tween/TweenNode.h"

#include <limits>

namespace Engine {

Tween::Tween(const std::shared_ptr<TweenNode>& node) : _node(node), _status(node ? node->status : nullptr) {}

std::shared_ptr<TweenNode> Tween::Node() const {
    auto node = _node.lock();
    // Locking is not enough: a node that has died stays in the manager's lists until they are
    // compacted, so the flag is checked too.
    if (!node || node->dead) return nullptr;
    return node;
}

std::shared_ptr<TweenNode> Tween::TopNode() const {
    auto node = Node();
    if (!node || node->parent) return nullptr;
    return node;
}

bool Tween::IsAlive() const {
    return Node() != nullptr;
}

bool Tween::IsPaused() const {
    auto node = Node();
    return node && node->paused;
}

bool Tween::IsPlaying() const {
    auto node = Node();
    if (!node) return false;
    // A child's own paused flag is not consulted, since Play and Pause do not reach it; it counts
    // as playing from its startup until it completes.
    if (node->parent) return node->startedUp && !node->completed;
    return !node->paused;
}

TweenState Tween::State() const {
    return _status ? _status->state : TweenState::Killed;
}

bool Tween::IsInSequence() const {
    auto node = Node();
    return node && node->parent;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto node = Node()) {
        node->ease = ease;
        // A named ease drops the old curve, while Ease::Custom leaves it in place to be used
        // again.
        if (ease != Ease::Custom) node->curve.reset();
    }
    return *this;
}

Tween& Tween::SetEase(AnimationCurve curve) {
    if (auto node = Node()) {
        node->ease = Ease::Custom;
        node->curve = std::make_shared<const AnimationCurve>(std::move(curve));
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // The first advance sets playedOnce while the delay is still counting, so the wait cannot
    // change under way. Negative and NaN values become 0.
    if (auto node = TopNode(); node && !node->playedOnce) node->delay = seconds > 0.f ? seconds : 0.0;
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    // A placed tween's length is part of its sequence's timeline, which is fixed when it is placed.
    if (auto node = TopNode(); node && !node->startedUp) {
        // Any negative count means forever and zero means one cycle: -5 becomes -1, 0 becomes 1, 3
        // stays 3.
        node->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
        node->loopType = type;
    }
    return *this;
}

Tween& Tween::SetTimeMode(TimeMode mode) {
    if (auto node = Node()) node->timeMode = mode;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (auto node = Node(); node && !node->startedUp) node->relative = relative;
    return *this;
}

Tween& Tween::From() {
    if (auto node = Node(); node && !node->startedUp) node->isFrom = true;
    return *this;
}

Tween& Tween::SetTarget(const void* key, std::function<bool()> isAlive) {
    if (auto node = Node()) {
        node->targetKey = key;
        node->targetAlive = std::move(isAlive);
    }
    return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
    if (auto node = Node()) node->onStart = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (auto node = Node()) node->onUpdate = std::move(callback);
    return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> callback) {
    if (auto node = Node()) node->onStepComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto node = Node()) node->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnKill(std::function<void()> callback) {
    if (auto node = Node()) node->onKill = std::move(callback);
    return *this;
}

void Tween::AddFinishListener(std::function<void(bool completed)> listener) const {
    if (!listener) return;
    if (auto node = Node()) {
        node->finishListeners.push_back(std::move(listener));
        return;
    }
    // Die sets the state before it runs any callback, so a listener added from inside one of them
    // already gets the right answer here.
    listener(State() == TweenState::Completed);
}

void Tween::Play() const {
    if (auto node = TopNode()) node->paused = false;
}

void Tween::Pause() const {
    if (auto node = TopNode()) node->paused = true;
}

void Tween::TogglePause() const {
    if (auto node = TopNode()) node->paused = !node->paused;
}

void Tween::Kill(bool complete) const {
    if (complete) {
        Complete();
        return;
    }
    if (auto node = TopNode()) node->Die(false);
}

void Tween::Complete() const {
    auto node = TopNode();
    if (!node) return;
    // An endless tween has an infinite full duration, so it is cut to end with the current cycle:
    // at position 2.5 with a duration of 1, two cycles are done, loops becomes 3 and the jump goes
    // to 3.
    if (node->loops < 0) node->loops = node->CompletedLoops() + 1;
    node->playedOnce = true;
    node->delayElapsed = node->delay;
    node->Goto(node->FullDuration(), true, true);
    // A callback may have killed the node during the jump. If Goto refused to move because the
    // target is gone, completed is still false and the tween ends as killed.
    if (!node->dead) node->Die(node->completed);
}

void Tween::Rewind() const {
    auto node = TopNode();
    if (!node) return;
    // A tween still in its delay has no values to put back. startedUp stays set, so a replay does
    // not run Startup or onStart again.
    if (node->startedUp) node->Goto(0.0, false, false);
    node->delayElapsed = 0.0;
    node->paused = true;
}

void Tween::Restart() const {
    Rewind();
    Play();
}

float Tween::Duration(bool includeLoops) const {
    auto node = Node();
    if (!node) return 0.f;
    return static_cast<float>(includeLoops ? node->FullDuration() : node->duration);
}

float Tween::Elapsed(bool includeLoops) const {
    auto node = Node();
    if (!node) return 0.f;
    if (includeLoops || node->duration <= 0.0) return static_cast<float>(node->position);
    // Position 2.5 with a duration of 1 has two cycles behind it, which leaves 0.5.
    return static_cast<float>(node->position - node->CompletedLoops() * node->duration);
}

int Tween::CompletedLoops() const {
    auto node = Node();
    return node ? node->CompletedLoops() : 0;
}

float Tween::Delay() const {
    auto node = Node();
    return node ? static_cast<float>(node->delay) : 0.f;
}

}  // namespace Engine
