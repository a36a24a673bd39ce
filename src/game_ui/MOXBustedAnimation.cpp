#include "game_ui/MOXBustedAnimation.h"

#include "config/AudioConfigSO.h"
#include "engine/async/Delay.h"
#include "engine/ui/PointerEventData.h"

#include <algorithm>

namespace ZAV::Runtime::Core {

Engine::Task<> MOXBustedAnimation::ShowAsync(bool /*playAnimation*/) {
    if (CacheScale() && IsZero(_settings.endScale)) _settings.endScale = _baseScale;
    const Settings s = _settings;
    return PlayEffectAsync({
        .startScale = s.startScale,
        .vanishScale = s.vanishScale,
        .sound = &AudioConfigSO::MOXBustedSound,
        .animated = s.stampDuration > 0.f || s.vanishDuration > 0.f,
        .build =
            [this, s](Engine::Sequence& sequence) {
                if (s.stampDuration > 0.f) {
                    sequence.Append(ScaleStep(s.startScale, s.endScale, s.stampDuration, s.stampEase));
                } else {
                    SetScale(s.endScale);
                }
                AppendVanish(sequence, s.endScale, s.vanishScale, s.vanishDuration, s.vanishScaleEase,
                             s.vanishAlphaEase);
            },
        .safetyNet = [this](uint32_t show) { return CompleteShowAfterMaxDurationAsync(show); },
    });
}

Engine::Task<> MOXBustedAnimation::CompleteShowAfterMaxDurationAsync(uint32_t show) {
    const double wait = std::max(0.1, static_cast<double>(_settings.stampDuration + _settings.vanishDuration) + 0.5);
    try {
        co_await Engine::Delay(wait, DestroyCancellationToken());
    } catch (const Engine::OperationCanceled&) {
        co_return;
    }
    if (!IsShowPending(show)) co_return;
    FinishEffect(_settings.vanishScale);
    // Last, as when the stamp lands: the show's caller goes on once the sign is gone.
    StopSequence();
}

void MOXBustedAnimation::OnPointerClick(Engine::PointerEventData& data) {
    // The stamp keeps the table out of reach until it is gone; it does not close on a tap.
    data.Use();
}

}  // namespace ZAV::Runtime::Core
