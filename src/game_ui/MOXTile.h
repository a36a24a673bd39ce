/*
 * The tile owns its state and its look, while a TileMotionPlayer owns the timing of the motions.
 * The player reaches back through the privately inherited TileLook to set colour, face and resting
 * pose, so those hooks stay out of the tile's public interface. References, sprites and tuning
 * belong before Initialize, which captures the resting look that later motions start from and
 * return to.
 */
#pragma once
// One tile of a board: its button, its face sprite and colour, and the fold, hint and refusal motions it
// shares with its number label; the hint and the refusal also pulse its colour.

#include "engine/core/Event.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/scene/Vector3.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game_ui/TileMotion.h"

#include <functional>
#include <memory>
#include <optional>

namespace ZAV::Runtime::Core {

class MOXTile : public Engine::Component, private TileLook {
public:
    // Extends the shared motion tuning with what only a tile has, a face to swap and a colour to
    // pulse, so one object serves both the tile and its motion player.
    struct Settings : TileMotionTuning {
        float spriteSwapRotationX = 20.f;
        Rgba hintColor{0.25f, 0.85f, 0.35f, 1.f};
        // Rise, hold and fall of the hint pulse: 0.18 + 0.25 + 0.22 makes 0.65 in total. The
        // refusal below takes 0.05 + 0.04 + 0.16, or 0.25.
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
    // Either may be null: a missing open sprite falls back to the background's picture, a missing
    // closed one to the open face. The open face is resolved only once, so a new one set after the
    // first capture is not picked up; the closed one is read at each use.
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
    // Draws a direction for this tile alone; pass a sign to shake it together with its label.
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
    void PlayFold(bool toOpen);
    void WriteFace(const std::shared_ptr<Engine::Sprite>& sprite);
    std::shared_ptr<Engine::Sprite> ShutFace() const { return _closedSprite ? _closedSprite : _resolvedOpenSprite; }

    // TileLook
    void WriteColor(Rgba color) override;
    void ApplyRestLook(bool isOpen) override;
    void ApplyFoldStartLook(bool isOpen) override;
    void RestoreStateColor() override { WriteColor(StateColor()); }
    std::optional<float> FaceSwapAngle() const override { return SpriteSwapAngle(); }
    void SwapFace(bool toOpen) override { WriteFace(toOpen ? _resolvedOpenSprite : ShutFace()); }

    Engine::Ref<Engine::Button> _button;
    Engine::Ref<Engine::Image> _background;
    Engine::Ref<Engine::Transform> _animationTarget;
    std::shared_ptr<Engine::Sprite> _openSprite;
    std::shared_ptr<Engine::Sprite> _closedSprite;
    Settings _settings;
    // Must stay below _settings: members are built in declaration order, and the player is handed
    // the settings while it is constructed.
    TileMotionPlayer _motion{*this, *this, _settings};

    int _tileIndex = 0;
    bool _isOpen = true;
    // What the screen last asked for, kept apart from _isOpen so that closing and reopening a tile
    // does not lose it.
    bool _requestedInteractable = true;
    std::function<void(int)> _onClicked;
    Engine::Subscription _clickSubscription;
    std::shared_ptr<Engine::Sprite> _resolvedOpenSprite;
};

}  // namespace ZAV::Runtime::Core
