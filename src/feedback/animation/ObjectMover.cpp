/*
 * Snaps the object to the source and then tweens it to the target, on enable and on restart alike.
 * One tween handle is shared: a restart kills the running tween before replacing it, and disabling
 * kills and clears it. Without both ends the object stays where it is.
 */
#include "feedback/animation/ObjectMover.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TransformTweens.h"

namespace ZAV::Runtime::Core::Animation::Misc {

bool ObjectMover::HasReferences() {
    if (_source.IsAlive() && _target.IsAlive()) return true;
    if (!_missingReferenceWarningShown) {
        _missingReferenceWarningShown = true;
        Engine::Log::Warning("ObjectMover on '" + GetGameObject().Name() +
                             "' requires both source and target transforms.");
    }
    return false;
}

void ObjectMover::OnEnable() {
    // Cleared here so that a missing reference is reported once per enable.
    _missingReferenceWarningShown = false;
    if (!HasReferences()) return;
    GetTransform().SetPosition(_source->Position());
    StartMove();
}

void ObjectMover::OnDisable() {
    if (_moveTween.IsAlive()) _moveTween.Kill();
    _moveTween = {};
}

void ObjectMover::RestartMove() {
    if (!HasReferences()) return;
    if (_moveTween.IsAlive()) _moveTween.Kill();
    GetTransform().SetPosition(_source->Position());
    StartMove();
}

void ObjectMover::StartMove() {
    Engine::Vector3 to = _target->Position();
    float distance = Engine::Vector3::Distance(_source->Position(), to);
    // Ten units at speed 4 take 2.5 seconds; at zero speed the division is impossible, so the
    // object jumps to the target.
    if (distance > 0.f && _movementSpeed > 0.f) {
        _moveTween = Engine::TransformTweens::Move(&GetTransform(), to, distance / _movementSpeed);
        _moveTween.SetEase(_ease);
    } else {
        GetTransform().SetPosition(to);
    }
}

}  // namespace ZAV::Runtime::Core::Animation::Misc
