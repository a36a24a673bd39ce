/*
 * Lets an overlay close itself by tap or call, and decides after the backdrop is created whether
 * it blocks input to what lies beneath.
 */
#include "ui/elements/BaseOverlay.h"

#include "engine/ui/Image.h"

namespace ZAV::Runtime::Services {

void BaseOverlay::Start() {
    BackdropElement::Start();
    ApplyBackgroundRaycastPolicy();
}

void BaseOverlay::ApplyBackgroundRaycastPolicy() {
    if (BackgroundImage) BackgroundImage->SetRaycastTarget(_backgroundBlocksRaycasts);
}

void BaseOverlay::OnPointerClick(Engine::PointerEventData& /*data*/) {
    if (_closeOnTap) HideByItself();
}

void BaseOverlay::Close() {
    HideByItself();
}

}  // namespace ZAV::Runtime::Services
