#pragma once
// Squashes a button while it is pressed and springs it back with a slight overshoot on release.

#include "engine/scene/Component.h"
#include "engine/scene/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"

#include <algorithm>

namespace ZAV::Runtime::Services {

class ButtonPressTween : public Engine::Component,
                         public Engine::IPointerDownHandler,
                         public Engine::IPointerUpHandler {
public:
    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;

    // Authoring, clamped to the ranges that keep the feel.
    void SetPressedScale(float value) { _pressedScale = std::clamp(value, 0.8f, 1.f); }
    void SetPressDuration(float seconds) { _pressDuration = std::clamp(seconds, 0.05f, 0.3f); }
    void SetReleaseDuration(float seconds) { _releaseDuration = std::clamp(seconds, 0.05f, 0.5f); }

protected:
    void Awake() override;

private:
    void TweenTo(Engine::Vector3 scale, float duration, Engine::Ease ease);

    float _pressedScale = 0.9f;
    float _pressDuration = 0.1f;
    float _releaseDuration = 0.15f;
    Engine::Ease _pressEase = Engine::Ease::InOutSine;
    Engine::Ease _releaseEase = Engine::Ease::OutBack;
    Engine::Vector3 _originalScale{1.f, 1.f, 1.f};
    Engine::Tween _activeTween;
};

}  // namespace ZAV::Runtime::Services
