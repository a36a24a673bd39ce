/*
 * Holds the timing and scale settings of the bounce together with its running state. The
 * multipliers apply to the target's measured resting scale, not to absolute sizes, so the same
 * settings suit targets of different scales. Setters clamp negative input to zero, and Play reads
 * the settings afresh on every run.
 */
#pragma once
// Makes a button pop in each time it is enabled: from a smaller scale past its own to an overshoot, then
// settling back.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/scene/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"

namespace ZAV::Runtime::Services {

class ButtonEnableBounceTween : public Engine::Component {
public:
    // Can be called directly as well; it restarts a running bounce and ignores both enable
    // settings.
    void Play();

    // Authoring.
    void SetTarget(Engine::Transform* target) { _target = target; }
    void SetPlayWhenEnabled(bool value) { _playWhenEnabled = value; }
    void SetSkipInitialEnable(bool value) { _skipInitialEnable = value; }
    void SetStartDelay(float seconds) { _startDelay = seconds < 0 ? 0 : seconds; }
    void SetStartScaleMultiplier(float value) { _startScaleMultiplier = value < 0 ? 0 : value; }
    void SetOvershootScaleMultiplier(float value) { _overshootScaleMultiplier = value < 0 ? 0 : value; }
    // Zero drops the growing tween: the scale is set to the overshoot directly. The settle
    // duration works likewise with the resting scale.
    void SetExpandDuration(float seconds) { _expandDuration = seconds < 0 ? 0 : seconds; }
    void SetSettleDuration(float seconds) { _settleDuration = seconds < 0 ? 0 : seconds; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void CacheBaseScale();
    void Stop();
    void ResetToBase();

    // When left empty, the component's own transform is scaled.
    Engine::Ref<Engine::Transform> _target;
    bool _playWhenEnabled = true;
    bool _skipInitialEnable = false;
    float _startDelay = 0.f;
    float _startScaleMultiplier = 0.9f;
    float _overshootScaleMultiplier = 1.05f;
    // With the defaults a bounce lasts 0.12 + 0.14 = 0.26 seconds, plus any start delay.
    float _expandDuration = 0.12f;
    float _settleDuration = 0.14f;
    Engine::Ease _expandEase = Engine::Ease::OutQuad;
    Engine::Ease _settleEase = Engine::Ease::OutSine;
    Engine::Sequence _activeSequence;
    // Empty until the base scale is cached, which makes ResetToBase harmless before then.
    Engine::Ref<Engine::Transform> _resolvedTarget;
    Engine::Vector3 _baseScale{1.f, 1.f, 1.f};
    bool _hasCachedBaseScale = false;
    bool _hasCompletedInitialEnable = false;
};

}  // namespace ZAV::Runtime::Services
