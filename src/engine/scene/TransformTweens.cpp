/*
 * Makes tweens that animate one property of a transform. Each public call picks an access type,
 * which reads and writes the property through a handle, and passes it to a shared helper for a
 * fixed end, a derived end, a punch or a shake. The helper checks the target, finds a manager,
 * creates the tween and binds it to the target with SetTarget. Rotations with a fixed or derived
 * end skip those helpers, since they are converted to and from TweenQuaternion. When a check fails
 * the caller gets a default-constructed Tween, not an exception.
 */
#include "engine/scene/TransformTweens.h"

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace Engine {

namespace {

// A manager passed in wins over the current one. The null result, already logged here, tells the
// caller to make no tween.
TweenManager* Resolve(TweenManager* manager) {
    if (manager) return manager;
    manager = TweenManager::Current();
    if (!manager) Log::Warning("[Tween] no tween manager is running; the tween was not made");
    return manager;
}

// The getter/setter pairs of one transform property. They capture the handle, never a raw pointer; the
// tween checks that the target lives before it calls either of them.
struct LocalScaleOf {
    // One object serves as both getter and setter: called without arguments it reads, called with
    // a value it writes. The other access types follow the same pattern.
    Ref<Transform> t;
    Vector3 operator()() const { return t->LocalScale(); }
    void operator()(const Vector3& v) const { t->SetLocalScale(v); }
};
struct LocalPositionOf {
    Ref<Transform> t;
    Vector3 operator()() const { return t->LocalPosition(); }
    void operator()(const Vector3& v) const { t->SetLocalPosition(v); }
};
struct PositionOf {
    Ref<Transform> t;
    Vector3 operator()() const { return t->Position(); }
    // Converts to local space on every write, so the tween follows its world path even if the
    // parent moves meanwhile.
    void operator()(const Vector3& v) const { t->SetPosition(v); }
};
// Serves punches and shakes of rotation, which work on a Vector3 of degrees. The angles are
// recovered from the stored quaternion, so they may differ from the triple last written while
// meaning the same orientation.
struct LocalEulerOf {
    Ref<Transform> t;
    Vector3 operator()() const { return t->LocalEulerAngles(); }
    void operator()(const Vector3& v) const { t->SetLocalEulerAngles(v); }
};
struct LocalRotationOf {
    Ref<Transform> t;
    Quaternion operator()() const { return t->LocalRotation(); }
    void operator()(const Quaternion& q) const { t->SetLocalRotation(q); }
};
struct AnchoredPositionOf {
    Ref<RectTransform> t;
    Vector2 operator()() const { return t->AnchoredPosition(); }
    void operator()(const Vector2& v) const { t->SetAnchoredPosition(v); }
};

template <typename T, typename Access, typename Target>
Tween ValueTo(const Target& target, T to, float duration, TweenManager* manager) {
    // The target is tested first, so a dead one returns without the missing-manager warning. The
    // assignment inside the condition replaces a null argument with the current manager for the
    // lines below.
    if (!target.IsAlive() || !(manager = Resolve(manager))) return {};
    Access access{target};
    // The access object is passed twice, as getter and as setter. SetTarget ties the tween to the
    // object whose life must be checked before either is called.
    return manager->To<T>(access, access, to, duration).SetTarget(target);
}

template <typename T, typename Access, typename Target>
Tween DerivedOf(const Target& target, TransformTweens::Derive<T> derive, float duration, TweenManager* manager) {
    // An empty function is refused here, before a tween could call it.
    if (!target.IsAlive() || !(manager = Resolve(manager)) || !derive) return {};
    Access access{target};
    return manager->Derived<T>(access, access, std::move(derive), duration).SetTarget(target);
}

template <typename Access>
Tween PunchOf(const Ref<Transform>& target, Vector3 punch, float duration, float vibrato, float elasticity,
              TweenManager* manager) {
    if (!target.IsAlive() || !(manager = Resolve(manager))) return {};
    Access access{target};
    return manager->Punch<Vector3>(access, access, punch, duration, vibrato, elasticity).SetTarget(target);
}

template <typename Access>
Tween ShakeOf(const Ref<Transform>& target, Vector3 strength, float duration, float vibrato, float randomness,
              bool fadeOut, TweenManager* manager) {
    if (!target.IsAlive() || !(manager = Resolve(manager))) return {};
    Access access{target};
    return manager->Shake<Vector3>(access, access, strength, duration, vibrato, randomness, fadeOut).SetTarget(target);
}

}  // namespace

Tween TransformTweens::Scale(Ref<Transform> target, Vector3 to, float duration, TweenManager* manager) {
    return ValueTo<Vector3, LocalScaleOf>(target, to, duration, manager);
}

Tween TransformTweens::Scale(Ref<Transform> target, float uniform, float duration, TweenManager* manager) {
    // One factor for all three axes: 0.5 becomes (0.5, 0.5, 0.5).
    return Scale(std::move(target), Vector3{uniform, uniform, uniform}, duration, manager);
}

Tween TransformTweens::LocalMove(Ref<Transform> target, Vector3 to, float duration, TweenManager* manager) {
    // The end is relative to the parent, so the object is carried along if the parent moves during
    // the tween.
    return ValueTo<Vector3, LocalPositionOf>(target, to, duration, manager);
}

Tween TransformTweens::Move(Ref<Transform> target, Vector3 to, float duration, TweenManager* manager) {
    return ValueTo<Vector3, PositionOf>(target, to, duration, manager);
}

Tween TransformTweens::LocalRotate(Ref<Transform> target, Quaternion to, float duration, TweenManager* manager) {
    if (!target.IsAlive() || !(manager = Resolve(manager))) return {};
    LocalRotationOf access{target};
    // The end is handed over component by component as a TweenQuaternion, while the access object
    // keeps working with the engine's Quaternion.
    return manager->Rotate<Quaternion>(access, access, TweenQuaternion{to.x, to.y, to.z, to.w}, duration)
        .SetTarget(target);
}

Tween TransformTweens::LocalRotate(Ref<Transform> target, Vector3 eulerDegrees, float duration, TweenManager* manager) {
    // The angles become a single orientation before the tween starts, so whole turns are lost: 360
    // degrees about an axis ends where 0 does.
    return LocalRotate(std::move(target), Quaternion::Euler(eulerDegrees), duration, manager);
}

Tween TransformTweens::AnchorMove(Ref<RectTransform> target, Vector2 to, float duration, TweenManager* manager) {
    return ValueTo<Vector2, AnchoredPositionOf>(target, to, duration, manager);
}

Tween TransformTweens::ScaleDerived(Ref<Transform> target, Derive<Vector3> derive, float duration,
                                    TweenManager* manager) {
    return DerivedOf<Vector3, LocalScaleOf>(target, std::move(derive), duration, manager);
}

Tween TransformTweens::LocalMoveDerived(Ref<Transform> target, Derive<Vector3> derive, float duration,
                                        TweenManager* manager) {
    return DerivedOf<Vector3, LocalPositionOf>(target, std::move(derive), duration, manager);
}

Tween TransformTweens::MoveDerived(Ref<Transform> target, Derive<Vector3> derive, float duration,
                                   TweenManager* manager) {
    return DerivedOf<Vector3, PositionOf>(target, std::move(derive), duration, manager);
}

Tween TransformTweens::AnchorMoveDerived(Ref<RectTransform> target, Derive<Vector2> derive, float duration,
                                         TweenManager* manager) {
    return DerivedOf<Vector2, AnchoredPositionOf>(target, std::move(derive), duration, manager);
}

Tween TransformTweens::LocalRotateDerived(Ref<Transform> target,
                                          std::function<Quaternion(const Quaternion& current)> derive, float duration,
                                          TweenManager* manager) {
    // Checked before derive is moved into the lambda below; afterwards the parameter could no
    // longer be tested.
    if (!target.IsAlive() || !(manager = Resolve(manager)) || !derive) return {};
    LocalRotationOf access{target};
    // Wraps the caller's function so that it sees only engine quaternions: the current value is
    // converted on the way in, the computed end on the way out. The lambda owns the function,
    // which therefore outlives this call.
    auto toEnd = [derive = std::move(derive)](const TweenQuaternion& current) {
        Quaternion q = derive(Quaternion{static_cast<float>(current.x), static_cast<float>(current.y),
                                         static_cast<float>(current.z), static_cast<float>(current.w)});
        return TweenQuaternion{q.x, q.y, q.z, q.w};
    };
    return manager->RotateDerived<Quaternion>(access, access, std::move(toEnd), duration).SetTarget(target);
}

Tween TransformTweens::PunchScale(Ref<Transform> target, Vector3 punch, float duration, float vibrato, float elasticity,
                                  TweenManager* manager) {
    return PunchOf<LocalScaleOf>(target, punch, duration, vibrato, elasticity, manager);
}

Tween TransformTweens::PunchPosition(Ref<Transform> target, Vector3 punch, float duration, float vibrato,
                                     float elasticity, TweenManager* manager) {
    return PunchOf<LocalPositionOf>(target, punch, duration, vibrato, elasticity, manager);
}

Tween TransformTweens::PunchRotation(Ref<Transform> target, Vector3 punchDegrees, float duration, float vibrato,
                                     float elasticity, TweenManager* manager) {
    // Goes through Euler angles so that the punch can be given in degrees per axis; each write
    // rebuilds the quaternion from all three.
    return PunchOf<LocalEulerOf>(target, punchDegrees, duration, vibrato, elasticity, manager);
}

Tween TransformTweens::ShakeScale(Ref<Transform> target, Vector3 strength, float duration, float vibrato,
                                  float randomness, bool fadeOut, TweenManager* manager) {
    return ShakeOf<LocalScaleOf>(target, strength, duration, vibrato, randomness, fadeOut, manager);
}

Tween TransformTweens::ShakePosition(Ref<Transform> target, Vector3 strength, float duration, float vibrato,
                                     float randomness, bool fadeOut, TweenManager* manager) {
    return ShakeOf<LocalPositionOf>(target, strength, duration, vibrato, randomness, fadeOut, manager);
}

Tween TransformTweens::ShakeRotation(Ref<Transform> target, Vector3 strengthDegrees, float duration, float vibrato,
                                     float randomness, bool fadeOut, TweenManager* manager) {
    // As with the rotation punch, the strength is in degrees per axis and is applied to the local
    // Euler angles.
    return ShakeOf<LocalEulerOf>(target, strengthDegrees, duration, vibrato, randomness, fadeOut, manager);
}

}  // namespace Engine
