#pragma once
// The sign that pops over the table when the player's turn points go to the total
// ("score-commit-overlay"): grow, settle, hold, swell and fade. Its show ends with the animation, or when
// the overlay is hidden, disabled or shown again meanwhile.

#include "engine/tween/Ease.h"
#include "game_ui/TurnEffectOverlay.h"

namespace ZAV::Runtime::Core {

class MOXScoreCommitAnimation : public TurnEffectOverlay {
public:
    struct Settings {
        Engine::Vector3 startScale{0.35f, 0.35f, 0.35f};
        Engine::Vector3 overshootScale{1.12f, 1.12f, 1.12f};
        Engine::Vector3 endScale{1.f, 1.f, 1.f};
        float growDuration = 0.18f;
        Engine::Ease growEase = Engine::Ease::OutSine;
        float bounceDuration = 0.12f;
        Engine::Ease bounceEase = Engine::Ease::OutBack;
        float holdDuration = 0.05f;
        Engine::Vector3 vanishScale{1.3f, 1.3f, 1.3f};
        float vanishDuration = 0.18f;
        Engine::Ease vanishScaleEase = Engine::Ease::InBack;
        Engine::Ease vanishAlphaEase = Engine::Ease::InSine;
    };

    Settings& Tuning() { return _settings; }

    Engine::Task<> ShowAsync(bool playAnimation = false) override;

private:
    Settings _settings;
};

}  // namespace ZAV::Runtime::Core
