/*
 * Gives the number label the same state and motion scheme as its tile, with a font in place of a
 * sprite and no button. Setting a state folds the label through the motion player, which writes
 * the look back through the TileLook overrides. The font, colour and scale found at the first
 * EnsureCache serve as the resting look.
 */
#include "game_ui/MOXTileText.h"

#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"

#include <string>

namespace ZAV::Runtime::Core {

void MOXTileText::EnsureCache() {
    if (_motion.IsCached()) return;
    _motion.Cache(_animationTarget.Get(), _label.Get(), _label ? Rgba::From(_label->GetColor()) : Rgba{});
    _baseMaterial = _label ? _label->Font() : nullptr;
}

void MOXTileText::Initialize(int tileIndex, int label) {
    _tileIndex = tileIndex;
    _isOpen = true;
    if (auto* text = _label.Get()) text->SetText(std::to_string(label));
    EnsureCache();
    ApplyRestLook(true);
}

void MOXTileText::SetState(bool isOpen) {
    // Nothing but the fold depends on the state here, so a repeated state is dropped before it can
    // restart the motion.
    if (isOpen == _isOpen) return;
    _isOpen = isOpen;
    PlayFold(isOpen);
}

void MOXTileText::SetTextColor(Rgba color) {
    // Changes only the drawn colour. The captured base colour stays, so the start look of a later
    // fold overwrites this one.
    WriteColor(color);
}

void MOXTileText::WriteColor(Rgba color) {
    if (auto* text = _label.Get()) text->SetColor(color.ToColor());
}

void MOXTileText::WriteMaterial(bool isOpen) {
    // A missing font for either state falls back to the one the label was built with; if that is
    // null too, the label keeps what it has.
    const Material& material =
        isOpen ? (_openMaterial ? _openMaterial : _baseMaterial) : (_closedMaterial ? _closedMaterial : _baseMaterial);
    if (auto* text = _label.Get(); text && material) text->SetFont(material);
}

void MOXTileText::ApplyRestLook(bool isOpen) {
    EnsureCache();
    WriteMaterial(isOpen);
    // Angle and scale are reset but the colour is left alone, so a colour from SetTextColor
    // survives; ApplyFoldStartLook is the one that also writes colour.
    _motion.WriteLook(isOpen ? 0.f : _settings.closeRotationX, _motion.BaseScale().y);
}

void MOXTileText::ApplyFoldStartLook(bool isOpen) {
    ApplyRestLook(isOpen);
    WriteColor(isOpen ? _motion.BaseColor() : _settings.closeFoldTintColor);
}

void MOXTileText::PlayFold(bool toOpen) {
    EnsureCache();
    _motion.PlayFold(toOpen);
}

// The label only stretches with its tile's hint and shakes with its refusal; its colour stays.
void MOXTileText::PlayHintAnimation(std::function<void()> onComplete) {
    // As with the tile, a shut label ignores the hint and does not call onComplete.
    if (!_isOpen) return;
    EnsureCache();
    _motion.PlayHint(std::move(onComplete));
}

void MOXTileText::StopHintAnimation(bool restoreVisuals) {
    _motion.StopHint(restoreVisuals);
}

void MOXTileText::PlayInvalidClickAnimation(int shakeDirectionSign) {
    if (!_isOpen) return;
    EnsureCache();
    _motion.PlayRefusal(shakeDirectionSign);
}

void MOXTileText::StopActiveAnimation() {
    _motion.StopFold();
}

void MOXTileText::StopInvalidAnimation(bool restoreVisuals) {
    _motion.StopRefusal(restoreVisuals);
}

void MOXTileText::Dispose() {
    StopActiveAnimation();
    StopInvalidAnimation(false);
}

void MOXTileText::PreviewCloseAnimation() {
    // Set directly, past the check in SetState, so the preview plays even on a label that is
    // already shut.
    _isOpen = false;
    PlayFold(false);
}

void MOXTileText::PreviewOpenAnimation() {
    _isOpen = true;
    PlayFold(true);
}

void MOXTileText::OnDisable() {
    // Stops every motion when the label is switched off; OnDestroy takes the same path.
    _motion.StopAll();
}

void MOXTileText::OnDestroy() {
    OnDisable();
}

}  // namespace ZAV::Runtime::Core
