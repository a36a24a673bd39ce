#include "game_ui/TurnEffectOverlay.h"

#include "config/AudioConfigSO.h"
#include "engine/di/Resolver.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "feedback/IAudioManager.h"

namespace ZAV::Runtime::Core {

void TurnEffectOverlay::Construct(Engine::Resolver& resolver) {
    BaseOverlay::Construct(resolver);
    _audioManager = resolver.TryResolve<Services::IAudioManager>();
    _audioConfig = resolver.TryResolve<AudioConfigSO>();
}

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

void TurnEffectOverlay::SetOverlayVisible(bool visible) {
    auto* group = _canvasGroupChild.Get();
    if (!group) return;
    group->SetAlpha(visible ? _visibleAlpha : _hiddenAlpha);
    group->SetBlocksRaycasts(visible && _blockRaycastsWhileVisible);
    group->SetInteractable(visible && _blockRaycastsWhileVisible);
}

void TurnEffectOverlay::PlaySound(const std::string AudioConfigSO::*clip) {
    if (_audioManager) _audioManager->PlaySFX(_audioConfig ? (*_audioConfig).*clip : std::string{});
}

void TurnEffectOverlay::BringToFront() {
    if (_bringToFrontOnShow) GetTransform().SetAsLastSibling();
}

void TurnEffectOverlay::EndBySelf() {
    BaseOverlay::HideAsync(false).Forget();
    NotifyHiddenByItself();
}

void TurnEffectOverlay::CompleteShow() {
    if (!_showCompletionSource) return;
    auto completion = std::move(*_showCompletionSource);
    _showCompletionSource.reset();
    completion.TrySetResult();
}

Engine::Task<> TurnEffectOverlay::HideAsync(bool /*playAnimation*/) {
    StopSequence();
    CompleteShow();
    if (_scaleCacheInitialized) SetScale(_baseScale);
    SetOverlayVisible(false);
    co_await BaseOverlay::HideAsync(false);
}

void TurnEffectOverlay::OnDisable() {
    StopSequence();
    CompleteShow();
    if (_scaleCacheInitialized) SetScale(_baseScale);
    SetOverlayVisible(false);
}

}  // namespace ZAV::Runtime::Core
