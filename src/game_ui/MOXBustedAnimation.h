#pragma once
// The "BUSTED!" stamp over the table ("busted-anim-overlay"). Its show ends when the stamp has landed
// and vanished, or when a safety timer says it should have, so the match never waits on a lost tween.
// While it is up it swallows taps.

#include "engine/tween/Ease.h"
#include "game_ui/TurnEffectOverlay.h"

namespace ZAV::Runtime::Core {

class MOXBustedAnimation : public TurnEffectOverlay {
public:
    struct Settings {
        Engine::Vector3 startScale{1.8f, 1.8f, 1.8f};
        Engine::Vector3 endScale{1.f, 1.f, 1.f};
        float stampDuration = 0.25f;
        Engine::Ease stampEase = Engine::Ease::OutBack;
        Engine::Vector3 vanishScale{0.8f, 0.8f, 0.8f};
        float vanishDuration = 0.2f;
        Engine::Ease vanishScaleEase = Engine::Ease::InBack;
        Engine::Ease vanishAlphaEase = Engine::Ease::InSine;
    };

    Settings& Tuning() { return _settings; }

    Engine::Task<> ShowAsync(bool playAnimation = false) override;
    void OnPointerClick(Engine::PointerEventData& data) override;

private:
    // Acts only on the show it was started for, and only while that show still waits.
    Engine::Task<> CompleteShowAfterMaxDurationAsync(uint32_t show);

    Settings _settings;
};

}  // namespace ZAV::Runtime::Core
