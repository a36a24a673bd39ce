#include "game_ui/MOXTileText.h"

#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Text.h"

#include <string>

namespace ZAV::Runtime::Core {

void MOXTileText::EnsureCache() {
    if (_visualCacheInitialized) return;
    _visualCacheInitialized = true;
    if (_animationTarget) {
        _resolvedAnimationTarget = _animationTarget.Get();
    } else if (_label) {
        _resolvedAnimationTarget = &_label->GetTransform();
    } else {
        _resolvedAnimationTarget = &GetTransform();
    }
    if (auto* target = _resolvedAnimationTarget.Get()) {
        _baseScale = target->LocalScale();
        _baseEulerAngles = target->LocalEulerAngles();
        _baseLocalPosition = target->LocalPosition();
    }
    _baseColor = _label ? Rgba::From(_label->GetColor()) : Rgba{};
    _baseMaterial = _label ? _label->Font() : nullptr;
}

void MOXTileText::Initialize(int tileIndex, int label) {
    _tileIndex = tileIndex;
    _isOpen = true;
    if (auto* text = _label.Get()) text->SetText(std::to_string(label));
    EnsureCache();
    ApplyVisualStateInstant(true);
}

void MOXTileText::SetState(bool isOpen) {
    if (isOpen == _isOpen) return;
    _isOpen = isOpen;
    if (isOpen) {
        PlayOpenAnimation();
    } else {
        PlayCloseAnimation();
    }
}

void MOXTileText::SetTextColor(Rgba color) {
    WriteColor(color);
}

void MOXTileText::WriteLook(float rotationX, float height) {
    auto* target = _resolvedAnimationTarget.Get();
    if (!target) return;
    target->SetLocalEulerAngles(_baseEulerAngles + Engine::Vector3{rotationX, 0.f, 0.f});
    target->SetLocalScale({_baseScale.x, height, _baseScale.z});
}

void MOXTileText::WriteColor(Rgba color) {
    if (auto* text = _label.Get()) text->SetColor(color.ToColor());
}

void MOXTileText::WriteMaterial(bool isOpen) {
    const Material& material =
        isOpen ? (_openMaterial ? _openMaterial : _baseMaterial) : (_closedMaterial ? _closedMaterial : _baseMaterial);
    if (auto* text = _label.Get(); text && material) text->SetFont(material);
}

void MOXTileText::ApplyVisualStateInstant(bool isOpen) {
    EnsureCache();
    WriteMaterial(isOpen);
    WriteLook(isOpen ? 0.f : _settings.closeRotationX, _baseScale.y);
}

void MOXTileText::ApplyAnimationStartState(bool isOpen) {
    ApplyVisualStateInstant(isOpen);
    WriteColor(isOpen ? _baseColor : _settings.closeFoldTintColor);
}

void MOXTileText::PlayCloseAnimation() {
    EnsureCache();
    TileMotion::Stop(_activeSequence);
    StopInvalidAnimation(true);
    ApplyAnimationStartState(true);
    auto* tweens = Engine::TweenManager::Current();
    if ((_settings.closeGrowDuration <= 0.f && _settings.closeFoldDuration <= 0.f) || !tweens) {
        ApplyVisualStateInstant(false);
        return;
    }
    Engine::Sequence sequence = tweens->NewSequence();
    const float baseHeight = _baseScale.y;
    const float peak = baseHeight * _settings.closeScaleYMultiplier;
    TileMotion::AppendProgress(sequence, _settings.closeGrowDuration, _settings.closeGrowEase,
                               [this, baseHeight](float p) {
                                   WriteLook(0.f, baseHeight * (1.f + (_settings.closeScaleYMultiplier - 1.f) * p));
                                   WriteColor(Rgba::Lerp(_baseColor, _settings.closeTintColor, p));
                               });
    TileMotion::AppendProgress(sequence, _settings.closeFoldDuration, _settings.closeFoldEase,
                               [this, baseHeight, peak](float p) {
                                   WriteLook(_settings.closeRotationX * p, peak + (baseHeight - peak) * p);
                                   WriteColor(Rgba::Lerp(_settings.closeTintColor, _settings.closeFoldTintColor, p));
                               });
    sequence.OnComplete([this] {
        _activeSequence = {};
        ApplyVisualStateInstant(false);
    });
    sequence.SetTarget(Engine::Ref<MOXTileText>(this));
    _activeSequence = sequence;
}

void MOXTileText::PlayOpenAnimation() {
    EnsureCache();
    TileMotion::Stop(_activeSequence);
    StopInvalidAnimation(true);
    ApplyAnimationStartState(false);
    auto* tweens = Engine::TweenManager::Current();
    if ((_settings.openUnfoldDuration <= 0.f && _settings.openSettleDuration <= 0.f) || !tweens) {
        ApplyVisualStateInstant(true);
        return;
    }
    Engine::Sequence sequence = tweens->NewSequence();
    const float baseHeight = _baseScale.y;
    const float peak = baseHeight * _settings.openScaleYMultiplier;
    TileMotion::AppendProgress(sequence, _settings.openUnfoldDuration, _settings.openUnfoldEase,
                               [this, baseHeight](float p) {
                                   WriteLook(_settings.closeRotationX * (1.f - p),
                                             baseHeight * (1.f + (_settings.openScaleYMultiplier - 1.f) * p));
                                   WriteColor(Rgba::Lerp(_settings.closeFoldTintColor, _baseColor, p));
                               });
    TileMotion::AppendProgress(sequence, _settings.openSettleDuration, _settings.openSettleEase,
                               [this, baseHeight, peak](float p) {
                                   WriteLook(0.f, peak + (baseHeight - peak) * p);
                                   WriteColor(_baseColor);
                               });
    sequence.OnComplete([this] {
        _activeSequence = {};
        ApplyVisualStateInstant(true);
    });
    sequence.SetTarget(Engine::Ref<MOXTileText>(this));
    _activeSequence = sequence;
}

void MOXTileText::PlayHintAnimation(std::function<void()> onComplete) {
    if (!_isOpen) return;
    EnsureCache();
    StopHintAnimation(true);
    auto* tweens = Engine::TweenManager::Current();
    if (!_resolvedAnimationTarget || (_settings.hintScaleUpDuration <= 0.f && _settings.hintScaleDownDuration <= 0.f) ||
        !tweens) {
        if (onComplete) onComplete();
        return;
    }
    const float baseHeight = _baseScale.y;
    const float peak = baseHeight * _settings.hintScaleMultiplier;
    auto writeHeight = [this](float h) {
        if (auto* t = _resolvedAnimationTarget.Get()) t->SetLocalScale({_baseScale.x, h, _baseScale.z});
    };
    Engine::Sequence pulse = tweens->NewSequence();
    if (_settings.hintScaleUpDuration > 0.f) {
        pulse.Append(tweens
                         ->Value(0.f, 1.f, _settings.hintScaleUpDuration,
                                 [=](float p) { writeHeight(baseHeight + (peak - baseHeight) * p); })
                         .SetEase(_settings.hintScaleUpEase));
    }
    if (_settings.hintScaleDownDuration > 0.f) {
        pulse.Append(tweens
                         ->Value(0.f, 1.f, _settings.hintScaleDownDuration,
                                 [=](float p) { writeHeight(peak + (baseHeight - peak) * p); })
                         .SetEase(_settings.hintScaleDownEase));
    }
    pulse.OnComplete([this, onComplete] {
        _hintSequence = {};
        if (auto* t = _resolvedAnimationTarget.Get()) t->SetLocalScale(_baseScale);
        if (onComplete) onComplete();
    });
    pulse.SetTarget(Engine::Ref<MOXTileText>(this));
    _hintSequence = pulse;
}

void MOXTileText::StopHintAnimation(bool restoreVisuals) {
    if (!TileMotion::Stop(_hintSequence) || !restoreVisuals) return;
    if (auto* target = _resolvedAnimationTarget.Get()) target->SetLocalScale(_baseScale);
}

void MOXTileText::PlayInvalidClickAnimation(int shakeDirectionSign) {
    if (!_isOpen) return;
    EnsureCache();
    StopInvalidAnimation(true);
    auto* target = _resolvedAnimationTarget.Get();
    const Engine::Vector3 s = _settings.invalidShakeStrength;
    auto* tweens = Engine::TweenManager::Current();
    if (!target || _settings.invalidShakeDuration <= 0.f || (s.x * s.x + s.y * s.y + s.z * s.z) < 1e-10f || !tweens)
        return;
    _baseLocalPosition = target->LocalPosition();
    const Engine::Vector3 base = _baseLocalPosition;
    Engine::Sequence sequence = tweens->NewSequence();
    sequence.Append(tweens
                        ->Value(0.f, 1.f, _settings.invalidShakeDuration,
                                [this, base, shakeDirectionSign](float t) {
                                    if (auto* target = _resolvedAnimationTarget.Get())
                                        target->SetLocalPosition(
                                            base + TileMotion::ShakeOffset(_settings, shakeDirectionSign, t));
                                })
                        .SetEase(Engine::Ease::Linear));
    sequence.OnComplete([this] {
        _invalidSequence = {};
        if (auto* target = _resolvedAnimationTarget.Get()) target->SetLocalPosition(_baseLocalPosition);
    });
    sequence.SetTarget(Engine::Ref<MOXTileText>(this));
    _invalidSequence = sequence;
}

void MOXTileText::StopActiveAnimation() {
    TileMotion::Stop(_activeSequence);
}

void MOXTileText::StopInvalidAnimation(bool restoreVisuals) {
    if (!TileMotion::Stop(_invalidSequence) || !restoreVisuals) return;
    if (auto* target = _resolvedAnimationTarget.Get()) target->SetLocalPosition(_baseLocalPosition);
}

void MOXTileText::Dispose() {
    StopActiveAnimation();
    StopInvalidAnimation(false);
}

void MOXTileText::PreviewCloseAnimation() {
    _isOpen = false;
    PlayCloseAnimation();
}

void MOXTileText::PreviewOpenAnimation() {
    _isOpen = true;
    PlayOpenAnimation();
}

void MOXTileText::OnDisable() {
    StopActiveAnimation();
    StopInvalidAnimation(false);
    StopHintAnimation(false);
}

void MOXTileText::OnDestroy() {
    OnDisable();
}

}  // namespace ZAV::Runtime::Core
