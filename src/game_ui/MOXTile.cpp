/*
 * Keeps a tile's logical state, open or shut, apart from what is drawn. State calls update the
 * flag and the button at once, then leave the visible change to the motion player. The resting
 * scale, colour and open sprite are captured once by EnsureCache, and later looks are worked out
 * from that capture. A click goes from the button through HandleClick to the callback given to
 * Initialize, until Dispose drops both.
 */
#include "game_ui/MOXTile.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

#include <algorithm>

namespace ZAV::Runtime::Core {

void MOXTile::EnsureCache() {
    // Capturing again later could take a half-folded scale or a pulse colour as the resting look.
    if (_motion.IsCached()) return;
    _motion.Cache(_animationTarget.Get(), _background.Get(),
                  _background ? Rgba::From(_background->GetColor()) : Rgba{});
    // Has to be read before a face is written: with no open sprite set, the background's own
    // picture stands in, and by then it could already be the shut one.
    _resolvedOpenSprite = _openSprite ? _openSprite : (_background ? _background->GetSprite() : nullptr);
}

void MOXTile::Initialize(int tileIndex, std::function<void(int)> onClicked) {
    _tileIndex = tileIndex;
    _onClicked = std::move(onClicked);
    _isOpen = true;
    _requestedInteractable = true;
    if (auto* button = _button.Get()) {
        // Clearing first keeps a second Initialize from reporting one tap twice. It also removes
        // listeners that others added to this button.
        button->OnClick().Clear();
        _clickSubscription = button->OnClick().Subscribe([this] { HandleClick(); });
    }
    EnsureCache();
    ApplyRestLook(true);
}

void MOXTile::HandleClick() {
    if (_onClicked) _onClicked(_tileIndex);
}

void MOXTile::SetState(bool isOpen) {
    const bool changed = isOpen != _isOpen;
    _isOpen = isOpen;
    // Runs even when the state is unchanged, and before the fold, so a closing tile stops taking
    // taps at once and not when its motion ends.
    RefreshInteractable();
    if (changed) PlayFold(isOpen);
}

void MOXTile::SetInteractable(bool interactable) {
    _requestedInteractable = interactable;
    RefreshInteractable();
}

void MOXTile::RefreshInteractable() {
    // Both conditions must hold. SetInteractable(true) on a shut tile leaves the button off, but
    // the request is remembered, so reopening the tile turns it on without another call.
    if (auto* button = _button.Get()) button->SetInteractable(_requestedInteractable && _isOpen);
}

// The colour the state calls for, not the one on screen, so a flash begun in the middle of another
// pulse still starts from and returns to the proper colour.
Rgba MOXTile::StateColor() {
    EnsureCache();
    return _isOpen ? _motion.BaseColor() : _settings.closeFoldTintColor;
}

float MOXTile::CloseScaleYPeak() {
    EnsureCache();
    // Relative to the captured scale: a tile laid out at a y scale of 0.8 peaks at 0.8 times the
    // multiplier.
    return _motion.BaseScale().y * _settings.closeScaleYMultiplier;
}

float MOXTile::OpenScaleYPeak() {
    EnsureCache();
    return _motion.BaseScale().y * _settings.openScaleYMultiplier;
}

float MOXTile::SpriteSwapAngle() const {
    if (_settings.spriteSwapRotationX < 0.f) return 0.f;
    // Capped at the full fold angle, since a larger one would never be reached: a swap angle of 20
    // with a fold of 15 gives 15. A negative setting swaps at 0.
    return std::min(_settings.closeRotationX, _settings.spriteSwapRotationX);
}

void MOXTile::WriteColor(Rgba color) {
    if (auto* image = _background.Get()) image->SetColor(color.ToColor());
}

void MOXTile::WriteFace(const std::shared_ptr<Engine::Sprite>& sprite) {
    if (auto* image = _background.Get()) image->SetSprite(sprite);
}

void MOXTile::ApplyRestLook(bool isOpen) {
    EnsureCache();
    ApplyFoldStartLook(isOpen);
    RefreshInteractable();
}

// Reads the captured values directly, so EnsureCache must have run before; ApplyRestLook sees to
// that for its own call.
void MOXTile::ApplyFoldStartLook(bool isOpen) {
    WriteFace(isOpen ? _resolvedOpenSprite : ShutFace());
    WriteColor(isOpen ? _motion.BaseColor() : _settings.closeFoldTintColor);
    _motion.WriteLook(isOpen ? 0.f : _settings.closeRotationX, _motion.BaseScale().y);
}

void MOXTile::PlayFold(bool toOpen) {
    EnsureCache();
    _motion.PlayFold(toOpen);
}

void MOXTile::PlayHintAnimation(std::function<void()> onComplete) {
    // A shut tile plays no hint, and onComplete is not called, so a caller must not wait for it
    // here.
    if (!_isOpen) return;
    EnsureCache();
    const TileMotionPlayer::Flash flash{.from = StateColor(),
                                        .to = _settings.hintColor,
                                        .inDuration = _settings.hintColorInDuration,
                                        .inEase = _settings.hintColorInEase,
                                        .holdDuration = _settings.hintColorHoldDuration,
                                        .outDuration = _settings.hintColorOutDuration,
                                        .outEase = _settings.hintColorOutEase};
    _motion.PlayHint(std::move(onComplete), &flash);
}

void MOXTile::StopHintAnimation(bool restoreVisuals) {
    _motion.StopHint(restoreVisuals);
}

void MOXTile::PlayInvalidClickAnimation(int shakeDirectionSign) {
    if (!_isOpen) return;
    EnsureCache();
    const TileMotionPlayer::Flash flash{.from = StateColor(),
                                        .to = _settings.invalidClickColor,
                                        .inDuration = _settings.invalidColorInDuration,
                                        .inEase = _settings.invalidColorInEase,
                                        .holdDuration = _settings.invalidColorHoldDuration,
                                        .outDuration = _settings.invalidColorOutDuration,
                                        .outEase = _settings.invalidColorOutEase};
    _motion.PlayRefusal(shakeDirectionSign, &flash);
}

void MOXTile::StopActiveAnimation() {
    _motion.StopFold();
}

void MOXTile::StopInvalidAnimation(bool restoreVisuals) {
    _motion.StopRefusal(restoreVisuals);
}

Engine::Vector3 MOXTile::GetVisualCenterWorldPosition() {
    EnsureCache();
    auto* target = _motion.Target();
    if (!target) return GetTransform().Position();
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(target)) {
        const auto corners = rect->GetWorldCorners();
        // Corners 0 and 2 lie opposite each other, so their average is the centre wherever the
        // pivot sits: (0, 0) and (4, 2) give (2, 1). The plain position would be the pivot.
        return (corners[0] + corners[2]) * 0.5f;
    }
    return target->Position();
}

void MOXTile::Dispose() {
    StopActiveAnimation();
    // False because the tile is being let go, so its look need not be put back.
    StopInvalidAnimation(false);
    if (auto* button = _button.Get()) button->OnClick().Clear();
    _clickSubscription = {};
    _onClicked = nullptr;
}

// Folds even when the tile is already shut, where SetState would skip the motion.
void MOXTile::PreviewCloseAnimation() {
    _isOpen = false;
    RefreshInteractable();
    PlayFold(false);
}

void MOXTile::PreviewOpenAnimation() {
    _isOpen = true;
    RefreshInteractable();
    PlayFold(true);
}

void MOXTile::OnDisable() {
    _motion.StopAll();
}

void MOXTile::OnDestroy() {
    OnDisable();
}

}  // namespace ZAV::Runtime::Core
