#include "game_ui/MOXTile.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

#include <algorithm>

namespace ZAV::Runtime::Core {

void MOXTile::EnsureCache() {
    if (_visualCacheInitialized) return;
    _visualCacheInitialized = true;
    if (_animationTarget) {
        _resolvedAnimationTarget = _animationTarget.Get();
    } else if (_background) {
        _resolvedAnimationTarget = &_background->GetTransform();
    } else {
        _resolvedAnimationTarget = &GetTransform();
    }
    if (auto* target = _resolvedAnimationTarget.Get()) {
        _baseScale = target->LocalScale();
        _baseEulerAngles = target->LocalEulerAngles();
        _baseLocalPosition = target->LocalPosition();
    }
    _baseColor = _background ? Rgba::From(_background->GetColor()) : Rgba{};
    _resolvedOpenSprite = _openSprite ? _openSprite : (_background ? _background->GetSprite() : nullptr);
}

void MOXTile::Initialize(int tileIndex, std::function<void(int)> onClicked) {
    _tileIndex = tileIndex;
    _onClicked = std::move(onClicked);
    _isOpen = true;
    _requestedInteractable = true;
    if (auto* button = _button.Get()) {
        button->OnClick().Clear();
        _clickSubscription = button->OnClick().Subscribe([this] { HandleClick(); });
    }
    EnsureCache();
    ApplyVisualStateInstant(true);
}

void MOXTile::HandleClick() {
    if (_onClicked) _onClicked(_tileIndex);
}

void MOXTile::SetState(bool isOpen) {
    const bool changed = isOpen != _isOpen;
    _isOpen = isOpen;
    RefreshInteractable();
    if (!changed) return;
    if (isOpen) {
        PlayOpenAnimation();
    } else {
        PlayCloseAnimation();
    }
}

void MOXTile::SetInteractable(bool interactable) {
    _requestedInteractable = interactable;
    RefreshInteractable();
}

void MOXTile::RefreshInteractable() {
    if (auto* button = _button.Get()) button->SetInteractable(_requestedInteractable && _isOpen);
}

Rgba MOXTile::StateColor() {
    EnsureCache();
    return _isOpen ? _baseColor : _settings.closeFoldTintColor;
}

float MOXTile::CloseScaleYPeak() {
    EnsureCache();
    return _baseScale.y * _settings.closeScaleYMultiplier;
}

float MOXTile::OpenScaleYPeak() {
    EnsureCache();
    return _baseScale.y * _settings.openScaleYMultiplier;
}

float MOXTile::SpriteSwapAngle() const {
    if (_settings.spriteSwapRotationX < 0.f) return 0.f;
    return std::min(_settings.closeRotationX, _settings.spriteSwapRotationX);
}

void MOXTile::WriteLook(float rotationX, float height) {
    auto* target = _resolvedAnimationTarget.Get();
    if (!target) return;
    target->SetLocalEulerAngles(_baseEulerAngles + Engine::Vector3{rotationX, 0.f, 0.f});
    target->SetLocalScale({_baseScale.x, height, _baseScale.z});
}

void MOXTile::WriteColor(Rgba color) {
    if (auto* image = _background.Get()) image->SetColor(color.ToColor());
}

void MOXTile::WriteFace(const std::shared_ptr<Engine::Sprite>& sprite) {
    if (auto* image = _background.Get()) image->SetSprite(sprite);
}

void MOXTile::ApplyVisualStateInstant(bool isOpen) {
    EnsureCache();
    WriteFace(isOpen ? _resolvedOpenSprite : ShutFace());
    WriteColor(isOpen ? _baseColor : _settings.closeFoldTintColor);
    WriteLook(isOpen ? 0.f : _settings.closeRotationX, _baseScale.y);
    if (auto* target = _resolvedAnimationTarget.Get()) target->SetLocalScale(_baseScale);
    RefreshInteractable();
}

void MOXTile::ApplyAnimationStartState(bool isOpen) {
    WriteFace(isOpen ? _resolvedOpenSprite : ShutFace());
    WriteColor(isOpen ? _baseColor : _settings.closeFoldTintColor);
    WriteLook(isOpen ? 0.f : _settings.closeRotationX, _baseScale.y);
}

void MOXTile::PlayCloseAnimation() {
    EnsureCache();
    TileMotion::Stop(_activeSequence);
    StopInvalidAnimation(true);
    ApplyAnimationStartState(true);
    auto* tweens = Engine::TweenManager::Current();
    if ((_settings.closeGrowDuration <= 0.f && _settings.closeFoldDuration <= 0.f) || !tweens) {
        ApplyVisualStateInstant(false);
        return;
    }
    _spriteSwappedDuringTween = false;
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
                                   const float rotation = _settings.closeRotationX * p;
                                   WriteLook(rotation, peak + (baseHeight - peak) * p);
                                   WriteColor(Rgba::Lerp(_settings.closeTintColor, _settings.closeFoldTintColor, p));
                                   if (!_spriteSwappedDuringTween && rotation >= SpriteSwapAngle()) {
                                       WriteFace(ShutFace());
                                       _spriteSwappedDuringTween = true;
                                   }
                               });
    sequence.OnComplete([this] {
        _activeSequence = {};
        ApplyVisualStateInstant(false);
    });
    sequence.SetTarget(Engine::Ref<MOXTile>(this));
    _activeSequence = sequence;
}

void MOXTile::PlayOpenAnimation() {
    EnsureCache();
    TileMotion::Stop(_activeSequence);
    StopInvalidAnimation(true);
    ApplyAnimationStartState(false);
    auto* tweens = Engine::TweenManager::Current();
    if ((_settings.openUnfoldDuration <= 0.f && _settings.openSettleDuration <= 0.f) || !tweens) {
        ApplyVisualStateInstant(true);
        return;
    }
    _spriteSwappedDuringTween = false;
    Engine::Sequence sequence = tweens->NewSequence();
    const float baseHeight = _baseScale.y;
    const float peak = baseHeight * _settings.openScaleYMultiplier;
    TileMotion::AppendProgress(sequence, _settings.openUnfoldDuration, _settings.openUnfoldEase,
                               [this, baseHeight](float p) {
                                   const float rotation = _settings.closeRotationX * (1.f - p);
                                   WriteLook(rotation, baseHeight * (1.f + (_settings.openScaleYMultiplier - 1.f) * p));
                                   WriteColor(Rgba::Lerp(_settings.closeFoldTintColor, _baseColor, p));
                                   if (!_spriteSwappedDuringTween && rotation <= SpriteSwapAngle()) {
                                       WriteFace(_resolvedOpenSprite);
                                       _spriteSwappedDuringTween = true;
                                   }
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
    sequence.SetTarget(Engine::Ref<MOXTile>(this));
    _activeSequence = sequence;
}

void MOXTile::PlayHintAnimation(std::function<void()> onComplete) {
    if (!_isOpen) return;
    EnsureCache();
    StopHintAnimation(true);
    const Rgba start = StateColor();
    const float baseHeight = _baseScale.y;
    const float peak = baseHeight * _settings.hintScaleMultiplier;
    const bool colour = _settings.hintColorInDuration > 0.f || _settings.hintColorHoldDuration > 0.f ||
                        _settings.hintColorOutDuration > 0.f;
    auto* target = _resolvedAnimationTarget.Get();
    const bool stretch = target && (_settings.hintScaleUpDuration > 0.f || _settings.hintScaleDownDuration > 0.f);
    auto* tweens = Engine::TweenManager::Current();
    if ((!colour && !stretch) || !tweens) {
        if (onComplete) onComplete();
        return;
    }
    auto writeHeight = [this](float h) {
        if (auto* t = _resolvedAnimationTarget.Get()) t->SetLocalScale({_baseScale.x, h, _baseScale.z});
    };
    Engine::Sequence colourPart = tweens->NewSequence();
    if (colour) {
        const Rgba hint = _settings.hintColor;
        if (_settings.hintColorInDuration > 0.f) {
            TileMotion::AppendProgress(colourPart, _settings.hintColorInDuration, _settings.hintColorInEase,
                                       [this, start, hint](float p) { WriteColor(Rgba::Lerp(start, hint, p)); });
        } else {
            colourPart.AppendCallback([this, hint] { WriteColor(hint); });
        }
        if (_settings.hintColorHoldDuration > 0.f) colourPart.AppendInterval(_settings.hintColorHoldDuration);
        if (_settings.hintColorOutDuration > 0.f) {
            TileMotion::AppendProgress(colourPart, _settings.hintColorOutDuration, _settings.hintColorOutEase,
                                       [this, start, hint](float p) { WriteColor(Rgba::Lerp(hint, start, p)); });
        } else {
            colourPart.AppendCallback([this, start] { WriteColor(start); });
        }
    }
    Engine::Sequence pulse = tweens->NewSequence();
    if (stretch) {
        float lastStart = 0.f;
        float elapsed = 0.f;
        if (_settings.hintScaleUpDuration > 0.f) {
            pulse.Append(tweens
                             ->Value(0.f, 1.f, _settings.hintScaleUpDuration,
                                     [=](float p) { writeHeight(baseHeight + (peak - baseHeight) * p); })
                             .SetEase(_settings.hintScaleUpEase));
            lastStart = elapsed;
            elapsed += _settings.hintScaleUpDuration;
        }
        if (_settings.hintScaleDownDuration > 0.f) {
            pulse.Append(tweens
                             ->Value(0.f, 1.f, _settings.hintScaleDownDuration,
                                     [=](float p) { writeHeight(peak + (baseHeight - peak) * p); })
                             .SetEase(_settings.hintScaleDownEase));
            lastStart = elapsed;
        }
        if (colour) pulse.Insert(lastStart, colourPart);
    } else {
        pulse.Append(colourPart);
    }
    pulse.OnComplete([this, onComplete] {
        _hintSequence = {};
        WriteColor(StateColor());
        if (auto* t = _resolvedAnimationTarget.Get()) t->SetLocalScale(_baseScale);
        if (onComplete) onComplete();
    });
    pulse.SetTarget(Engine::Ref<MOXTile>(this));
    _hintSequence = pulse;
}

void MOXTile::StopHintAnimation(bool restoreVisuals) {
    if (!TileMotion::Stop(_hintSequence) || !restoreVisuals) return;
    WriteColor(StateColor());
    if (auto* target = _resolvedAnimationTarget.Get()) target->SetLocalScale(_baseScale);
}

void MOXTile::PlayInvalidClickAnimation(int shakeDirectionSign) {
    if (!_isOpen) return;
    EnsureCache();
    StopInvalidAnimation(true);
    auto* target = _resolvedAnimationTarget.Get();
    if (target) _baseLocalPosition = target->LocalPosition();
    const bool colour = _settings.invalidColorInDuration > 0.f || _settings.invalidColorHoldDuration > 0.f ||
                        _settings.invalidColorOutDuration > 0.f;
    const Engine::Vector3 s = _settings.invalidShakeStrength;
    const bool shake = target && _settings.invalidShakeDuration > 0.f && (s.x * s.x + s.y * s.y + s.z * s.z) >= 1e-10f;
    auto* tweens = Engine::TweenManager::Current();
    if ((!colour && !shake) || !tweens) return;
    const Rgba start = StateColor();
    const Rgba red = _settings.invalidClickColor;
    Engine::Sequence sequence = tweens->NewSequence();
    if (colour) {
        if (_settings.invalidColorInDuration > 0.f) {
            TileMotion::AppendProgress(sequence, _settings.invalidColorInDuration, _settings.invalidColorInEase,
                                       [this, start, red](float p) { WriteColor(Rgba::Lerp(start, red, p)); });
        } else {
            sequence.AppendCallback([this, red] { WriteColor(red); });
        }
        if (_settings.invalidColorHoldDuration > 0.f) sequence.AppendInterval(_settings.invalidColorHoldDuration);
        if (_settings.invalidColorOutDuration > 0.f) {
            TileMotion::AppendProgress(sequence, _settings.invalidColorOutDuration, _settings.invalidColorOutEase,
                                       [this, start, red](float p) { WriteColor(Rgba::Lerp(red, start, p)); });
        }
    }
    if (shake) {
        const Engine::Vector3 base = _baseLocalPosition;
        sequence.Insert(0.f, tweens
                                 ->Value(0.f, 1.f, _settings.invalidShakeDuration,
                                         [this, base, shakeDirectionSign](float t) {
                                             if (auto* target = _resolvedAnimationTarget.Get())
                                                 target->SetLocalPosition(
                                                     base + TileMotion::ShakeOffset(_settings, shakeDirectionSign, t));
                                         })
                                 .SetEase(Engine::Ease::Linear));
    }
    sequence.OnComplete([this] {
        _invalidSequence = {};
        WriteColor(StateColor());
        if (auto* target = _resolvedAnimationTarget.Get()) target->SetLocalPosition(_baseLocalPosition);
    });
    sequence.SetTarget(Engine::Ref<MOXTile>(this));
    _invalidSequence = sequence;
}

void MOXTile::StopActiveAnimation() {
    TileMotion::Stop(_activeSequence);
}

void MOXTile::StopInvalidAnimation(bool restoreVisuals) {
    if (!TileMotion::Stop(_invalidSequence) || !restoreVisuals) return;
    WriteColor(StateColor());
    if (auto* target = _resolvedAnimationTarget.Get()) target->SetLocalPosition(_baseLocalPosition);
}

Engine::Vector3 MOXTile::GetVisualCenterWorldPosition() {
    EnsureCache();
    auto* target = _resolvedAnimationTarget.Get();
    if (!target) return GetTransform().Position();
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(target)) {
        const auto corners = rect->GetWorldCorners();
        return (corners[0] + corners[2]) * 0.5f;
    }
    return target->Position();
}

void MOXTile::Dispose() {
    StopActiveAnimation();
    StopInvalidAnimation(false);
    if (auto* button = _button.Get()) button->OnClick().Clear();
    _clickSubscription = {};
    _onClicked = nullptr;
}

void MOXTile::PreviewCloseAnimation() {
    _isOpen = false;
    RefreshInteractable();
    PlayCloseAnimation();
}

void MOXTile::PreviewOpenAnimation() {
    _isOpen = true;
    RefreshInteractable();
    PlayOpenAnimation();
}

void MOXTile::OnDisable() {
    StopActiveAnimation();
    StopInvalidAnimation(false);
    StopHintAnimation(false);
}

void MOXTile::OnDestroy() {
    OnDisable();
}

}  // namespace ZAV::Runtime::Core
