#include "game_ui/MOXScoreCommitAnimation.h"

#include "config/AudioConfigSO.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"

namespace ZAV::Runtime::Core {

Engine::Task<> MOXScoreCommitAnimation::ShowAsync(bool /*playAnimation*/) {
    if (CacheScale()) {
        if (IsZero(_settings.endScale)) _settings.endScale = _baseScale;
        if (IsZero(_settings.overshootScale)) _settings.overshootScale = _settings.endScale;
        if (IsZero(_settings.vanishScale)) _settings.vanishScale = _settings.endScale;
    }
    StopSequence();
    // The earlier show's caller goes on now; left pending it would wait for ever.
    CompleteShow();
    co_await BaseShowAsync();
    BringToFront();
    if (!ResolvedTarget()) {
        SetOverlayVisible(false);
        co_await HideAsync(false);
        co_return;
    }
    SetScale(_settings.startScale);
    SetOverlayVisible(true);
    PlaySound(&AudioConfigSO::MOXScoreCommitSound);
    auto* tweens = Engine::TweenManager::Current();
    if ((_settings.growDuration <= 0.f && _settings.bounceDuration <= 0.f && _settings.vanishDuration <= 0.f) ||
        !tweens) {
        SetScale(_settings.vanishScale);
        SetOverlayVisible(false);
        co_await HideAsync(false);
        co_return;
    }
    _showCompletionSource.emplace();
    Engine::Task<> shown = _showCompletionSource->Task();

    const Settings s = _settings;
    Engine::Sequence sequence = tweens->NewSequence();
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
    AppendVanish(sequence, s.endScale, s.vanishScale, s.vanishDuration, s.vanishScaleEase, s.vanishAlphaEase);
    sequence.OnComplete([this, s] {
        _activeSequence = {};
        SetScale(s.vanishScale);
        SetOverlayVisible(false);
        EndBySelf();
        CompleteShow();
    });
    sequence.SetTarget(Engine::Ref<MOXScoreCommitAnimation>(this));
    _activeSequence = sequence;
    co_await shown;
}

}  // namespace ZAV::Runtime::Core
