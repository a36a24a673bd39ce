#include "game_ui/MOXBustedAnimation.h"

#include "config/AudioConfigSO.h"
#include "engine/async/Delay.h"
#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerEventData.h"

#include <algorithm>

namespace ZAV::Runtime::Core {

Engine::Task<> MOXBustedAnimation::ShowAsync(bool /*playAnimation*/) {
    if (CacheScale() && IsZero(_settings.endScale)) _settings.endScale = _baseScale;
    StopSequence();
    CompleteShow();
    _pendingShow.reset();
    co_await BaseShowAsync();
    BringToFront();
    if (!ResolvedTarget()) {
        SetOverlayVisible(false);
        co_await HideAsync(false);
        co_return;
    }
    SetScale(_settings.startScale);
    SetOverlayVisible(true);
    PlaySound(&AudioConfigSO::MOXBustedSound);
    auto* tweens = Engine::TweenManager::Current();
    if ((_settings.stampDuration <= 0.f && _settings.vanishDuration <= 0.f) || !tweens) {
        SetScale(_settings.vanishScale);
        SetOverlayVisible(false);
        co_await HideAsync(false);
        co_return;
    }
    _showCompletionSource.emplace();
    Engine::Task<> shown = _showCompletionSource->Task();
    auto show = std::make_shared<int>(0);
    _pendingShow = show;
    CompleteShowAfterMaxDurationAsync(show).Forget();

    const Settings s = _settings;
    Engine::Sequence sequence = tweens->NewSequence();
    if (s.stampDuration > 0.f) {
        sequence.Append(ScaleStep(s.startScale, s.endScale, s.stampDuration, s.stampEase));
    } else {
        SetScale(s.endScale);
    }
    AppendVanish(sequence, s.endScale, s.vanishScale, s.vanishDuration, s.vanishScaleEase, s.vanishAlphaEase);
    sequence.OnComplete([this, s] {
        _activeSequence = {};
        SetScale(s.vanishScale);
        SetOverlayVisible(false);
        EndBySelf();
        _pendingShow.reset();
        CompleteShow();
    });
    sequence.SetTarget(Engine::Ref<MOXBustedAnimation>(this));
    _activeSequence = sequence;
    co_await shown;
}

Engine::Task<> MOXBustedAnimation::CompleteShowAfterMaxDurationAsync(std::shared_ptr<void> show) {
    const double wait = std::max(0.1, static_cast<double>(_settings.stampDuration + _settings.vanishDuration) + 0.5);
    try {
        co_await Engine::Delay(wait, DestroyCancellationToken());
    } catch (const Engine::OperationCanceled&) {
        co_return;
    }
    if (_pendingShow != show || !_showCompletionSource) co_return;
    StopSequence();
    if (ResolvedTarget()) SetScale(_settings.vanishScale);
    SetOverlayVisible(false);
    EndBySelf();
    _pendingShow.reset();
    CompleteShow();
}

void MOXBustedAnimation::OnPointerClick(Engine::PointerEventData& data) {
    // The stamp keeps the table out of reach until it is gone; it does not close on a tap.
    data.Use();
}

}  // namespace ZAV::Runtime::Core
