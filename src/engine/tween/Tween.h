#pragma once
// A handle to a tween or sequence. Handles are cheap to copy and always safe to use: once the tween has
// died (completed, killed, or its target destroyed) every call on the handle does nothing and the
// queries report a dead tween. Setters return the handle so that calls can be chained. Main thread only.
//
// A tween placed in a sequence belongs to it: it can still be queried and eased, but it is played,
// paused, killed and completed only through its sequence.

#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTypes.h"

#include <concepts>
#include <functional>
#include <memory>

namespace Engine {

class TweenNode;
struct TweenStatus;

class Tween {
public:
    Tween() = default;

    // The tween exists and has not died. An empty handle is not alive.
    bool IsAlive() const;
    bool IsPaused() const;
    // Alive, not paused and past its start (its delay may still be running).
    bool IsPlaying() const;
    // How the tween ended; Alive while it runs (and for an empty handle, Killed).
    TweenState State() const;
    bool IsInSequence() const;

    // --- settings (chainable) -----------------------------------------------------------------------
    Tween& SetEase(Ease ease);
    // Progress follows the curve (time 0..1 to value, usually 0..1).
    Tween& SetEase(AnimationCurve curve);
    // Seconds to wait before the first step; ignored once started and for tweens in a sequence (the
    // sequence adds the delay to the place the tween was put at).
    Tween& SetDelay(float seconds);
    // Number of cycles, -1 for forever (not allowed in a sequence; it plays once there).
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    Tween& SetTimeMode(TimeMode mode);
    Tween& SetUnscaledTime(bool unscaled) { return SetTimeMode(unscaled ? TimeMode::Unscaled : TimeMode::Scaled); }
    // The end value is an offset from the start value read when the tween starts.
    Tween& SetRelative(bool relative = true);
    // Runs from the given end value to the value read at start.
    Tween& From();
    // Ties the tween to a target: the manager can kill all tweens of the key, and the tween dies
    // (without completion) once isAlive reports false. The key is an identity only, never dereferenced.
    Tween& SetTarget(const void* key, std::function<bool()> isAlive = {});
    // Ties the tween to the object behind a handle (anything with IsAlive() and Address(), such as
    // Ref<T>): it dies with the object and is killed by the object's key.
    template <typename Handle>
    requires requires(const Handle& h) {
        { h.IsAlive() } -> std::convertible_to<bool>;
        { h.Address() } -> std::convertible_to<const void*>;
    }
    Tween& SetTarget(const Handle& handle) {
        return SetTarget(handle.Address(), [handle] { return handle.IsAlive(); });
    }

    Tween& OnStart(std::function<void()> callback);
    // After every step (every frame the tween moves).
    Tween& OnUpdate(std::function<void()> callback);
    // At the end of every cycle.
    Tween& OnStepComplete(std::function<void()> callback);
    // When the last cycle ends, or on Complete(); never when killed.
    Tween& OnComplete(std::function<void()> callback);
    // When the tween dies for any reason (completion included).
    Tween& OnKill(std::function<void()> callback);
    // Told once how the tween ended (true: completed). Runs at once when the tween has already ended.
    void AddFinishListener(std::function<void(bool completed)> listener) const;

    // --- control ------------------------------------------------------------------------------------
    void Play() const;
    void Pause() const;
    void TogglePause() const;
    // Stops the tween where it stands. With complete, jumps to the end and completes instead.
    void Kill(bool complete = false) const;
    // Jumps to the end (of the current cycle when looping forever), runs the completion and dies.
    void Complete() const;
    // Back to the start values and paused; the delay runs again when played.
    void Rewind() const;
    // Rewind, then play.
    void Restart() const;

    // --- queries ------------------------------------------------------------------------------------
    // One cycle, or all cycles (infinity when looping forever); without the delay.
    float Duration(bool includeLoops = true) const;
    // Seconds played (without the delay), over all cycles or within the current one.
    float Elapsed(bool includeLoops = true) const;
    int CompletedLoops() const;
    float Delay() const;

    // Identity: two handles of one tween are equal, alive or not.
    bool operator==(const Tween& other) const { return _status == other._status; }

protected:
    friend class TweenManager;
    friend class Sequence;
    explicit Tween(const std::shared_ptr<TweenNode>& node);
    // The node when it is alive, else null.
    std::shared_ptr<TweenNode> Node() const;
    // The node when it is alive and at the top level (not in a sequence), else null.
    std::shared_ptr<TweenNode> TopNode() const;

    std::weak_ptr<TweenNode> _node;
    std::shared_ptr<TweenStatus> _status;
};

}  // namespace Engine
