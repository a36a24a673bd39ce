#pragma once
// Owns and advances every running tween. Built with the application, it advances tweens in the frame
// loop's tween phase: scaled tweens by the frame's game-time step, unscaled ones by the real step. A
// tween made during a frame first moves in the next tween phase that runs after it was made.
// Main thread only.

#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "engine/tween/PunchTweenNode.h"
#include "engine/tween/RotationTweenNode.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/ShakeTweenNode.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenQuaternion.h"
#include "engine/tween/ValueTweenNode.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace Engine {

class IFrame;

class TweenManager {
public:
    template <typename T>
    using Getter = std::type_identity_t<std::function<T()>>;
    template <typename T>
    using Setter = std::type_identity_t<std::function<void(const T&)>>;

    // Not driven by a frame loop: the owner calls Update. Random offsets come from a fixed seed.
    TweenManager();
    // Registers the tween phase of the application's frame loop.
    explicit TweenManager(IFrame& frame);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The most recently built manager that is still alive, or null.
    static TweenManager* Current();

    // Advances every top-level tween by one frame.
    void Update(float scaledDelta, float unscaledDelta);
    // Whether a tween is running (alive and not paused): a window's frames go on while one is.
    bool HasRunning() const;

    // --- tweens ---------------------------------------------------------------------------------------
    // From the value read at start to `end`.
    template <Tweenable T>
    Tween To(Getter<T> getter, Setter<T> setter, T end, float duration) {
        return Add(std::make_shared<ValueTweenNode<T>>(this, std::move(getter), std::move(setter), end), duration);
    }
    // From `from` (applied when the tween starts) to `end`.
    template <Tweenable T>
    Tween FromTo(Getter<T> getter, Setter<T> setter, T from, T end, float duration) {
        return Add(std::make_shared<ValueTweenNode<T>>(this, std::move(getter), std::move(setter), end, from),
                   duration);
    }
    // From and to both computed from the value read at start.
    template <Tweenable T>
    Tween Derived(Getter<T> getter, Setter<T> setter, typename ValueTweenNode<T>::Derive derive, float duration) {
        return Add(std::make_shared<ValueTweenNode<T>>(this, std::move(getter), std::move(setter), std::move(derive)),
                   duration);
    }
    // A plain value from `from` to `to`, handed to onValue at every step.
    Tween Value(float from, float to, float duration, std::function<void(float)> onValue);
    // A rotation (a quaternion-like value with x, y, z, w) to `end` along the shortest arc.
    template <TweenVector4 Q>
    Tween Rotate(Getter<Q> getter, Setter<Q> setter, TweenQuaternion end, float duration) {
        return Add(std::make_shared<RotationTweenNode<Q>>(this, std::move(getter), std::move(setter), end), duration);
    }
    // A rotation to an end computed from the orientation read at start, along the shortest arc.
    template <TweenVector4 Q>
    Tween RotateDerived(Getter<Q> getter, Setter<Q> setter, typename RotationTweenNode<Q>::Derive derive,
                        float duration) {
        return Add(
            std::make_shared<RotationTweenNode<Q>>(this, std::move(getter), std::move(setter), std::move(derive)),
            duration);
    }
    // Swings around the value read at start; see PunchTweenNode.
    template <Tweenable T>
    Tween Punch(Getter<T> getter, Setter<T> setter, T strength, float duration, float vibrato = 10.f,
                float elasticity = 1.f) {
        return Add(std::make_shared<PunchTweenNode<T>>(this, std::move(getter), std::move(setter), strength, vibrato,
                                                       elasticity),
                   duration);
    }
    // Random offsets around the value read at start; see ShakeTweenNode.
    template <Tweenable T>
    Tween Shake(Getter<T> getter, Setter<T> setter, T strength, float duration, float vibrato = 10.f,
                float randomness = 90.f, bool fadeOut = true) {
        return Add(std::make_shared<ShakeTweenNode<T>>(this, _random, std::move(getter), std::move(setter), strength,
                                                       vibrato, randomness, fadeOut),
                   duration);
    }
    // Calls back once `seconds` have passed (a tween with nothing to animate).
    Tween DelayedCall(float seconds, std::function<void()> callback);
    Sequence NewSequence();

    // --- control --------------------------------------------------------------------------------------
    // Kills (or completes) every top-level tween; returns how many.
    int KillAll(bool complete = false);
    // Kills (or completes) the top-level tweens and sequences whose target is `key`; returns how many.
    int Kill(const void* key, bool complete = false);
    bool IsTweening(const void* key) const;
    // Top-level tweens and sequences that are alive.
    int ActiveCount() const;

    Random& GetRandom() { return _random; }

private:
    Tween Add(std::shared_ptr<TweenNode> node, float duration);
    void Advance(TweenNode& node, double dt);
    void Compact();

    std::vector<std::shared_ptr<TweenNode>> _tweens;
    std::vector<std::shared_ptr<TweenNode>> _added;  // made during Update
    bool _updating = false;
    Random _random;
    Subscription _phase;
    Subscription _frameDemand;
};

}  // namespace Engine
