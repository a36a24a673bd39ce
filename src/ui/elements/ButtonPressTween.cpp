/*
 * Press and release both tween towards a size derived from the scale stored in Awake, never from
 * the current one, so quick repeated taps do not add up: a second press still aims at 0.9, not
 * 0.81.
 */
#include "ui/elements/ButtonPressTween.h"

#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"

namespace ZAV::Runtime::Services {

void ButtonPressTween::Awake() {
    _originalScale = GetTransform().LocalScale();
}

void ButtonPressTween::OnPointerDown(Engine::PointerEventData& /*data*/) {
    TweenTo(_originalScale * _pressedScale, _pressDuration, _pressEase);
}

void ButtonPressTween::OnPointerUp(Engine::PointerEventData& /*data*/) {
    TweenTo(_originalScale, _releaseDuration, _releaseEase);
}

void ButtonPressTween::TweenTo(Engine::Vector3 scale, float duration, Engine::Ease ease) {
    // The old tween must end first, or press and release would both drive the scale.
    if (_activeTween.IsAlive()) _activeTween.Kill(false);
    _activeTween = Engine::TransformTweens::Scale(Engine::Ref<Engine::Transform>(&GetTransform()), scale, duration);
    _activeTween.SetEase(ease);
}

}  // namespace ZAV::Runtime::Services
