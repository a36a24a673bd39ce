#pragma once
// A handle to a sequence: a timeline of steps built before it starts playing (a sequence plays from the
// next frame, like any tween). Steps:
//   Append      after everything placed so far (chained);
//   Join        at the same time as the last step added (at the start when there is none);
//   Insert      at a given time from the sequence's start;
//   AppendInterval, AppendCallback, InsertCallback, JoinCallback.
// A step's own delay shifts it within the sequence. Only fresh tweens can be placed (not yet played,
// in no other sequence); a rejected step is logged and left where it was.

#include "engine/tween/Tween.h"

namespace Engine {

class SequenceNode;

class Sequence : public Tween {
public:
    Sequence() = default;

    Sequence& Append(const Tween& step);
    Sequence& Join(const Tween& step);
    Sequence& Insert(float atSeconds, const Tween& step);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& JoinCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

    // The chainable settings of Tween, returning the sequence.
    Sequence& SetEase(Ease ease) { return Self(Tween::SetEase(ease)); }
    Sequence& SetEase(AnimationCurve curve) { return Self(Tween::SetEase(std::move(curve))); }
    Sequence& SetDelay(float seconds) { return Self(Tween::SetDelay(seconds)); }
    Sequence& SetLoops(int count, LoopType type = LoopType::Restart) { return Self(Tween::SetLoops(count, type)); }
    Sequence& SetTimeMode(TimeMode mode) { return Self(Tween::SetTimeMode(mode)); }
    Sequence& SetUnscaledTime(bool unscaled) { return Self(Tween::SetUnscaledTime(unscaled)); }
    Sequence& SetTarget(const void* key, std::function<bool()> isAlive = {}) {
        return Self(Tween::SetTarget(key, std::move(isAlive)));
    }
    template <typename Handle>
    Sequence& SetTarget(const Handle& handle) {
        return Self(Tween::SetTarget(handle));
    }
    Sequence& OnStart(std::function<void()> cb) { return Self(Tween::OnStart(std::move(cb))); }
    Sequence& OnUpdate(std::function<void()> cb) { return Self(Tween::OnUpdate(std::move(cb))); }
    Sequence& OnStepComplete(std::function<void()> cb) { return Self(Tween::OnStepComplete(std::move(cb))); }
    Sequence& OnComplete(std::function<void()> cb) { return Self(Tween::OnComplete(std::move(cb))); }
    Sequence& OnKill(std::function<void()> cb) { return Self(Tween::OnKill(std::move(cb))); }

private:
    friend class TweenManager;
    explicit Sequence(const std::shared_ptr<TweenNode>& node) : Tween(node) {}
    Sequence& Self(Tween&) { return *this; }
    std::shared_ptr<SequenceNode> Seq() const;
};

}  // namespace Engine
