/*
 * Shows an overlay, scales its target through a sequence that the effect's `build` fills, and
 * hides it again. CacheScale has to run first, because SetScale does nothing until it has resolved
 * the target. A completed sequence ends in FinishEffect at the vanish scale, while HideAsync and
 * OnDisable stop the sequence and put the base scale back. ScaleStep and AppendVanish make steps
 * for such a sequence.
 */
#include "game_ui/TurnEffectOverlay.h"

#include "config/AudioConfigSO.h"
#include "engine/di/Resolver.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "feedback/IAudioManager.h"

namespace ZAV::Runtime::Core {

void TurnEffectOverlay::Construct(Engine::Resolver& resolver) {
    BaseOverlay::Construct(resolver);
    // Either may be missing; PlaySound checks for both.
    _audioManager = resolver.TryResolve<Services::IAudioManager>();
    _audioConfig = resolver.TryResolve<AudioConfigSO>();
}

// True only for the call that took the scale. Later calls keep it, so a scale set by a running
// effect does not become the base.
bool TurnEffectOverlay::CacheScale() {
    if (_scaleCacheInitialized) return false;
    _scaleCacheInitialized = true;
    _resolvedTarget = _target ? _target.Get() : &GetTransform();
    if (auto* target = _resolvedTarget.Get()) _baseScale = target->LocalScale();
    return true;
}

void TurnEffectOverlay::SetScale(Engine::Vector3 scale) {
    if (auto* target = _resolvedTarget.Get()) target->SetLocalScale(scale);
}

// Needs a current tween manager, which PlayEffectAsync checks for before it calls `build`.
Engine::Tween TurnEffectOverlay::ScaleStep(Engine::Vector3 from, Engine::Vector3 to, float duration,
                                           Engine::Ease ease) {
    return Engine::TweenManager::Current()
        ->Value(0.f, 1.f, duration, [this, from, to](float p) { SetScale(from + (to - from) * p); })
        .SetEase(ease);
}

void TurnEffectOverlay::AppendVanish(Engine::Sequence& sequence, Engine::Vector3 from, Engine::Vector3 to,
                                     float duration, Engine::Ease scaleEase, Engine::Ease alphaEase) {
    if (duration <= 0.f) {
        // A callback in the sequence, not a direct write, so the jump waits for the steps before
        // it.
        sequence.AppendCallback([this, to] {
            SetScale(to);
            if (auto* group = _canvasGroupChild.Get()) group->SetAlpha(_hiddenAlpha);
        });
        return;
    }
    sequence.Append(ScaleStep(from, to, duration, scaleEase));
    if (!_canvasGroupChild) return;
    Engine::Ref<Engine::CanvasGroup> group = _canvasGroupChild;
    const float visible = _visibleAlpha, hidden = _hiddenAlpha;
    // Joined to the scale step so both run over the same time, each with its own ease.
    sequence.Join(Engine::TweenManager::Current()
                      ->Value(0.f, 1.f, duration,
                              [group, visible, hidden](float p) {
                                  if (auto* g = group.Get()) g->SetAlpha(visible + (hidden - visible) * p);
                              })
                      .SetEase(alphaEase));
}

void TurnEffectOverlay::SetOverlayVisible(bool visible) {
    auto* group = _canvasGroupChild.Get();
    if (!group) return;
    group->SetAlpha(visible ? _visibleAlpha : _hiddenAlpha);
    // A hidden overlay takes no input, whatever the setting says.
    group->SetBlocksRaycasts(visible && _blockRaycastsWhileVisible);
    group->SetInteractable(visible && _blockRaycastsWhileVisible);
}

void TurnEffectOverlay::PlaySound(const std::string AudioConfigSO::*clip) {
    if (_audioManager) _audioManager->PlaySFX(_audioConfig ? (*_audioConfig).*clip : std::string{});
}

void TurnEffectOverlay::BringToFront() {
    if (_bringToFrontOnShow) GetTransform().SetAsLastSibling();
}

Engine::Task<> TurnEffectOverlay::PlayEffectAsync(Effect effect) {
    // The earlier show's caller goes on now; left waiting it would wait for ever.
    StopSequence();
    // Marks this show, so the safety net and the check at the end can tell it from a later one.
    const uint32_t show = ++_showSerial;
    co_await BaseOverlay::ShowAsync(false);
    BringToFront();
    if (!ResolvedTarget()) {
        SetOverlayVisible(false);
        co_await HideAsync(false);
        co_return;
    }
    // Set before the overlay becomes visible, so it does not appear at the scale the last show
    // left.
    SetScale(effect.startScale);
    SetOverlayVisible(true);
    PlaySound(effect.sound);
    auto* tweens = Engine::TweenManager::Current();
    // The sound has already played by now, so an effect without animation is still heard.
    if (!effect.animated || !tweens) {
        SetScale(effect.vanishScale);
        SetOverlayVisible(false);
        co_await HideAsync(false);
        co_return;
    }
    Engine::Task<> safetyNet = effect.safetyNet ? effect.safetyNet(show) : Engine::Task<>::CompletedTask();
    Engine::Sequence sequence = tweens->NewSequence();
    effect.build(sequence);
    sequence.OnComplete([this, vanishScale = effect.vanishScale] {
        _activeSequence = {};
        FinishEffect(vanishScale);
    });
    sequence.SetTarget(Engine::Ref<TurnEffectOverlay>(this));
    _activeSequence = sequence;
    const bool completed = co_await PlayTweenAsync(sequence);
    // A completed sequence has already hidden the overlay. The safety net is awaited only when the
    // sequence was cut short with this show still pending.
    if (!completed && IsShowPending(show)) co_await safetyNet;
}

void TurnEffectOverlay::FinishEffect(Engine::Vector3 vanishScale) {
    SetScale(vanishScale);
    SetOverlayVisible(false);
    // Calls the base version on purpose: this class's HideAsync would replace the vanish scale
    // with the base scale.
    BaseOverlay::HideAsync(false).Forget();
    NotifyHiddenByItself();
}

Engine::Task<> TurnEffectOverlay::HideAsync(bool /*playAnimation*/) {
    StopSequence();
    if (_scaleCacheInitialized) SetScale(_baseScale);
    SetOverlayVisible(false);
    co_await BaseOverlay::HideAsync(false);
}

// Does the same cleanup as HideAsync without its base call, so an overlay disabled in mid-effect
// comes back hidden and at its base scale.
void TurnEffectOverlay::OnDisable() {
    StopSequence();
    if (_scaleCacheInitialized) SetScale(_baseScale);
    SetOverlayVisible(false);
}

}  // namespace ZAV::Runtime::Core
