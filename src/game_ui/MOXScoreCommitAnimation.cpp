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
    auto scaleStep = [this, tweens](Engine::Vector3 from, Engine::Vector3 to, float duration, Engine::Ease ease) {
        return tweens->Value(0.f, 1.f, duration, [this, from, to](float p) { SetScale(from + (to - from) * p); })
            .SetEase(ease);
    };
    Engine::Sequence sequence = tweens->NewSequence();
    const Engine::Vector3 growTarget = s.bounceDuration > 0.f ? s.overshootScale : s.endScale;
    if (s.growDuration > 0.f) {
        sequence.Append(scaleStep(s.startScale, growTarget, s.growDuration, s.growEase));
    } else {
        sequence.AppendCallback([this, growTarget] { SetScale(growTarget); });
    }
    if (s.bounceDuration > 0.f) {
        sequence.Append(scaleStep(s.overshootScale, s.endScale, s.bounceDuration, s.bounceEase));
    } else {
        sequence.AppendCallback([this, s] { SetScale(s.endScale); });
    }
    if (s.holdDuration > 0.f) sequence.AppendInterval(s.holdDuration);
    if (s.vanishDuration > 0.f) {
        sequence.Append(scaleStep(s.endScale, s.vanishScale, s.vanishDuration, s.vanishScaleEase));
        if (_canvasGroupChild) {
            Engine::Ref<Engine::CanvasGroup> group = _canvasGroupChild;
            const float from = _visibleAlpha, to = _hiddenAlpha;
            sequence.Join(tweens
                              ->Value(0.f, 1.f, s.vanishDuration,
                                      [group, from, to](float p) {
                                          if (auto* g = group.Get()) g->SetAlpha(from + (to - from) * p);
                                      })
                              .SetEase(s.vanishAlphaEase));
        }
    } else {
        sequence.AppendCallback([this, s] {
            SetScale(s.vanishScale);
            if (auto* group = _canvasGroupChild.Get()) group->SetAlpha(_hiddenAlpha);
        });
    }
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
