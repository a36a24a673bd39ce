/*
 * Fills in missing scales, then describes the sign's animation as a sequence of steps that the
 * base class plays with the sound. A step of zero length becomes an instant jump, so each
 * following step still starts from the right scale.
 */
#include "game_ui/MOXScoreCommitAnimation.h"

#include "config/AudioConfigSO.h"

namespace ZAV::Runtime::Core {

Engine::Task<> MOXScoreCommitAnimation::ShowAsync(bool /*playAnimation*/) {
    if (CacheScale()) {
        // The end scale has to be settled first, since the other two fall back to it: with a base
        // of 1 and all three at zero, all three become 1.
        if (IsZero(_settings.endScale)) _settings.endScale = _baseScale;
        if (IsZero(_settings.overshootScale)) _settings.overshootScale = _settings.endScale;
        if (IsZero(_settings.vanishScale)) _settings.vanishScale = _settings.endScale;
    }
    // The build step captures this copy, so a later change through Tuning() cannot mix old and new
    // values in one show.
    const Settings s = _settings;
    return PlayEffectAsync({
        .startScale = s.startScale,
        .vanishScale = s.vanishScale,
        .sound = &AudioConfigSO::MOXScoreCommitSound,
        .animated = s.growDuration > 0.f || s.bounceDuration > 0.f || s.vanishDuration > 0.f,
        .build =
            [this, s](Engine::Sequence& sequence) {
                // Without a bounce nothing would bring the sign back from the overshoot, so the
                // grow step then aims at the end scale. With the defaults it grows from 0.35 to
                // 1.12 and settles at 1.
                const Engine::Vector3 growTarget = s.bounceDuration > 0.f ? s.overshootScale : s.endScale;
                if (s.growDuration > 0.f) {
                    sequence.Append(ScaleStep(s.startScale, growTarget, s.growDuration, s.growEase));
                } else {
                    sequence.AppendCallback([this, growTarget] { SetScale(growTarget); });
                }
                if (s.bounceDuration > 0.f) {
                    sequence.Append(ScaleStep(s.overshootScale, s.endScale, s.bounceDuration, s.bounceEase));
                } else {
                    sequence.AppendCallback([this, s] { SetScale(s.endScale); });
                }
                if (s.holdDuration > 0.f) sequence.AppendInterval(s.holdDuration);
                AppendVanish(sequence, s.endScale, s.vanishScale, s.vanishDuration, s.vanishScaleEase,
                             s.vanishAlphaEase);
            },
    });
}

}  // namespace ZAV::Runtime::Core
