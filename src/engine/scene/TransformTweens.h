#pragma once
// Tweens of scene transforms. Each reads its start value when it starts, is tied to its target (it dies
// with the object, and TweenManager::Kill(transform) kills it) and runs on the given manager, or on
// TweenManager::Current() when none is given. A target that is already gone gives an empty handle.
//
// Rotations take the shortest arc from the orientation at start, so a turn of 360 degrees ends where it
// began. Punches and shakes of rotation work on the local euler angles (degrees).

#include "engine/scene/Quaternion.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/scene/Vector2.h"
#include "engine/scene/Vector3.h"
#include "engine/tween/Tween.h"

#include <functional>
#include <utility>

namespace Engine {

class TweenManager;

class TransformTweens {
public:
    static Tween Scale(Ref<Transform> target, Vector3 to, float duration, TweenManager* manager = nullptr);
    static Tween Scale(Ref<Transform> target, float uniform, float duration, TweenManager* manager = nullptr);
    static Tween LocalMove(Ref<Transform> target, Vector3 to, float duration, TweenManager* manager = nullptr);
    // World position.
    static Tween Move(Ref<Transform> target, Vector3 to, float duration, TweenManager* manager = nullptr);
    static Tween LocalRotate(Ref<Transform> target, Quaternion to, float duration, TweenManager* manager = nullptr);
    static Tween LocalRotate(Ref<Transform> target, Vector3 eulerDegrees, float duration,
                             TweenManager* manager = nullptr);
    static Tween AnchorMove(Ref<RectTransform> target, Vector2 to, float duration, TweenManager* manager = nullptr);

    // Start and end computed from the value the target has when the tween starts (see
    // TweenManager::Derived): a scale to a multiple of the start, a slide between two offsets of it.
    template <typename T>
    using Derive = std::function<std::pair<T, T>(const T& current)>;
    static Tween ScaleDerived(Ref<Transform> target, Derive<Vector3> derive, float duration,
                              TweenManager* manager = nullptr);
    static Tween LocalMoveDerived(Ref<Transform> target, Derive<Vector3> derive, float duration,
                                  TweenManager* manager = nullptr);
    static Tween MoveDerived(Ref<Transform> target, Derive<Vector3> derive, float duration,
                             TweenManager* manager = nullptr);
    static Tween AnchorMoveDerived(Ref<RectTransform> target, Derive<Vector2> derive, float duration,
                                   TweenManager* manager = nullptr);
    // To an orientation computed from the local rotation at start, along the shortest arc.
    static Tween LocalRotateDerived(Ref<Transform> target, std::function<Quaternion(const Quaternion& current)> derive,
                                    float duration, TweenManager* manager = nullptr);

    static Tween PunchScale(Ref<Transform> target, Vector3 punch, float duration, float vibrato = 10.f,
                            float elasticity = 1.f, TweenManager* manager = nullptr);
    static Tween PunchPosition(Ref<Transform> target, Vector3 punch, float duration, float vibrato = 10.f,
                               float elasticity = 1.f, TweenManager* manager = nullptr);
    static Tween PunchRotation(Ref<Transform> target, Vector3 punchDegrees, float duration, float vibrato = 10.f,
                               float elasticity = 1.f, TweenManager* manager = nullptr);

    static Tween ShakeScale(Ref<Transform> target, Vector3 strength, float duration, float vibrato = 10.f,
                            float randomness = 90.f, bool fadeOut = true, TweenManager* manager = nullptr);
    static Tween ShakePosition(Ref<Transform> target, Vector3 strength, float duration, float vibrato = 10.f,
                               float randomness = 90.f, bool fadeOut = true, TweenManager* manager = nullptr);
    static Tween ShakeRotation(Ref<Transform> target, Vector3 strengthDegrees, float duration, float vibrato = 10.f,
                               float randomness = 90.f, bool fadeOut = true, TweenManager* manager = nullptr);
};

}  // namespace Engine
