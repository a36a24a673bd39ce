/*
 * Each enable replays one scale sequence on a target whose resting scale is measured once. Awake
 * takes that measurement, OnEnable starts or skips the bounce, and Play replaces whatever sequence
 * is still running. Disabling kills the sequence and restores the resting scale, so an interrupted
 * bounce leaves no odd size behind.
 */
#include "ui/elements/ButtonEnableBounceTween.h"

#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"

namespace ZAV::Runtime::Services {

void ButtonEnableBounceTween::Awake() {
    CacheBaseScale();
}

void ButtonEnableBounceTween::CacheBaseScale() {
    // Measured once only: a later reading could catch the target mid-bounce and make that size the
    // new resting scale. The target is fixed here too, so one set afterwards is not picked up.
    if (_hasCachedBaseScale) return;
    _resolvedTarget = _target ? _target : Engine::Ref<Engine::Transform>(&GetTransform());
    _baseScale = _resolvedTarget ? _resolvedTarget->LocalScale() : Engine::Vector3{1.f, 1.f, 1.f};
    _hasCachedBaseScale = true;
}

void ButtonEnableBounceTween::OnEnable() {
    if (!_playWhenEnabled) return;
    // The flag is set on the first enable whether it is skipped or played, so at most one enable
    // is skipped.
    if (_skipInitialEnable && !_hasCompletedInitialEnable) {
        _hasCompletedInitialEnable = true;
        CacheBaseScale();
        ResetToBase();
        return;
    }
    Play();
    _hasCompletedInitialEnable = true;
}

void ButtonEnableBounceTween::OnDisable() {
    Stop();
    ResetToBase();
}

void ButtonEnableBounceTween::ResetToBase() {
    if (auto* target = _resolvedTarget.Get()) target->SetLocalScale(_baseScale);
}

void ButtonEnableBounceTween::Stop() {
    // Killed without completing; callers set the scale they want next.
    if (_activeSequence.IsAlive()) _activeSequence.Kill(false);
    _activeSequence = {};
}

void ButtonEnableBounceTween::Play() {
    CacheBaseScale();
    Stop();
    Engine::Transform* target = _resolvedTarget.Get();
    Engine::TweenManager* manager = Engine::TweenManager::Current();
    if (!target) return;
    const Engine::Vector3 base = _baseScale;
    const Engine::Vector3 peak = base * _overshootScaleMultiplier;
    // With a base of 1 and the default multipliers, the target starts at 0.9, grows to 1.05 and
    // settles at 1.
    target->SetLocalScale(base * _startScaleMultiplier);
    // Without a tween manager nothing would move the target off the start scale, so it goes
    // straight back to rest.
    if (!manager) {
        ResetToBase();
        return;
    }
    Engine::Sequence sequence = manager->NewSequence();
    if (_startDelay > 0) sequence.AppendInterval(_startDelay);
    if (_expandDuration > 0) {
        sequence.Append(
            Engine::TransformTweens::Scale(_resolvedTarget, peak, _expandDuration, manager).SetEase(_expandEase));
    } else {
        target->SetLocalScale(peak);
    }
    if (_settleDuration > 0) {
        sequence.Append(
            Engine::TransformTweens::Scale(_resolvedTarget, base, _settleDuration, manager).SetEase(_settleEase));
    } else {
        target->SetLocalScale(base);
    }
    // A weak-style handle rather than a raw this: the component may be gone when the sequence
    // completes.
    Engine::Ref<ButtonEnableBounceTween> self(this);
    sequence.SetEase(Engine::Ease::Linear).OnComplete([self] {
        if (auto* bounce = self.Get()) bounce->ResetToBase();
    });
    _activeSequence = sequence;
}

}  // namespace ZAV::Runtime::Services
