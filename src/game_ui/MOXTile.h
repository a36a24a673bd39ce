#pragma once
// One tile of a board: its button, its face and the fold, hint and refusal animations, each in its own
// slot so that a tap refused during a hint, or a fold during a hint, leaves the other running.

#include "engine/core/Event.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/scene/Vector3.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game_ui/TileMotion.h"

#include <functional>
#include <memory>

namespace ZAV::Runtime::Core {

class MOXTile : public Engine::Component {
public:
    struct Settings : TileMotionTuning {
        float spriteSwapRotationX = 20.f;
        Rgba hintColor{0.25f, 0.85f, 0.35f, 1.f};
        float hintColorInDuration = 0.18f;
        Engine::Ease hintColorInEase = Engine::Ease::OutSine;
        float hintColorHoldDuration = 0.25f;
        float hintColorOutDuration = 0.22f;
        Engine::Ease hintColorOutEase = Engine::Ease::InSine;
        Rgba invalidClickColor{1.f, 0.12f, 0.08f, 1.f};
        float invalidColorInDuration = 0.05f;
        Engine::Ease invalidColorInEase = Engine::Ease::OutSine;
        float invalidColorHoldDuration = 0.04f;
        float invalidColorOutDuration = 0.16f;
        Engine::Ease invalidColorOutEase = Engine::Ease::OutSine;
    };

    // Template references.
    void SetButton(Engine::Button* button) { _button = button; }
    void SetBackground(Engine::Image* background) { _background = background; }
    void SetAnimationTarget(Engine::Transform* target) { _animationTarget = target; }
    void SetSprites(std::shared_ptr<Engine::Sprite> open, std::shared_ptr<Engine::Sprite> closed) {
        _openSprite = std::move(open);
        _closedSprite = std::move(closed);
    }
    Settings& Tuning() { return _settings; }

    void Initialize(int tileIndex, std::function<void(int)> onClicked);
    void SetState(bool isOpen);
    void SetInteractable(bool interactable);
    void RefreshInteractable();
    void PlayHintAnimation(std::function<void()> onComplete = {});
    void StopHintAnimation(bool restoreVisuals = true);
    void PlayInvalidClickAnimation(int shakeDirectionSign);
    void PlayInvalidClickAnimation() { PlayInvalidClickAnimation(TileMotion::DrawDirectionSign()); }
    void StopActiveAnimation();
    void StopInvalidAnimation(bool restoreVisuals);
    Engine::Vector3 GetVisualCenterWorldPosition();
    void Dispose();
    void PreviewCloseAnimation();
    void PreviewOpenAnimation();

    int TileIndex() const { return _tileIndex; }
    bool IsOpen() const { return _isOpen; }
    Rgba StateColor();
    Rgba ClosedColor() const { return _settings.closeFoldTintColor; }
    float CloseScaleYPeak();
    float OpenScaleYPeak();
    float SpriteSwapAngle() const;

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    void EnsureCache();
    void HandleClick();
    void ApplyVisualStateInstant(bool isOpen);
    void ApplyAnimationStartState(bool isOpen);
    void PlayCloseAnimation();
    void PlayOpenAnimation();
    void WriteLook(float rotationX, float height);
    void WriteColor(Rgba color);
    void WriteFace(const std::shared_ptr<Engine::Sprite>& sprite);
    std::shared_ptr<Engine::Sprite> ShutFace() const { return _closedSprite ? _closedSprite : _resolvedOpenSprite; }

    Engine::Ref<Engine::Button> _button;
    Engine::Ref<Engine::Image> _background;
    Engine::Ref<Engine::Transform> _animationTarget;
    std::shared_ptr<Engine::Sprite> _openSprite;
    std::shared_ptr<Engine::Sprite> _closedSprite;
    Settings _settings;

    int _tileIndex = 0;
    bool _isOpen = true;
    bool _requestedInteractable = true;
    std::function<void(int)> _onClicked;
    Engine::Subscription _clickSubscription;
    Engine::Tween _activeSequence;
    Engine::Tween _invalidSequence;
    Engine::Tween _hintSequence;

    Engine::Ref<Engine::Transform> _resolvedAnimationTarget;
    Engine::Vector3 _baseScale = Engine::Vector3::One();
    Engine::Vector3 _baseEulerAngles = Engine::Vector3::Zero();
    Engine::Vector3 _baseLocalPosition = Engine::Vector3::Zero();
    Rgba _baseColor;
    std::shared_ptr<Engine::Sprite> _resolvedOpenSprite;
    bool _visualCacheInitialized = false;
    bool _spriteSwappedDuringTween = false;
};

}  // namespace ZAV::Runtime::Core
