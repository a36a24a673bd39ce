/*
 * Chooses how an overlay appears and disappears, and builds its backdrop at Start. An animated
 * show uses the punch or the sequencer depending on _preferSequencerAnimation, and falls back to
 * the instant show when no appear animation exists.
 */
#include "ui/BaseOverlay.h"

#include "engine/async/Delay.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Image.h"
#include "feedback/animation/AnimationSequencer.h"
#include "ui/ElementPunch.h"

namespace ZAV::Runtime::Services {

void BaseOverlay::Start() {
    BaseElement::Start();
    if (_fillScreenWithTransparentColor) BackgroundImage = FillBackground(_transparentColor);
    // Must follow FillBackground, which supplies the image the policy is applied to.
    ApplyBackgroundRaycastPolicy();
}

void BaseOverlay::ApplyBackgroundRaycastPolicy() {
    if (BackgroundImage) BackgroundImage->SetRaycastTarget(_backgroundBlocksRaycasts);
}

Engine::Task<> BaseOverlay::ShowAsync(bool playAnimation) {
    if (playAnimation && !_preferSequencerAnimation) {
        return ElementPunch::ShowAsync(*this, _parent.Get(), _punch, 1.f, [this] { ShowInstantAsync().Forget(); });
    }
    if (playAnimation && AppearAnimation()) return PlayShowAsync();
    return ShowInstantAsync();
}

Engine::Task<> BaseOverlay::HideAsync(bool playAnimation) {
    // The punch exists only for showing: an overlay that prefers it hides instantly even when
    // animation is asked for.
    if (playAnimation && _preferSequencerAnimation && DisappearAnimation()) return PlayHideAsync(true);
    return HideInstantAsync();
}

void BaseOverlay::OnPointerClick(Engine::PointerEventData& /*data*/) {
    if (_closeOnTap) HideByItself();
}

void BaseOverlay::Close() {
    HideByItself();
}

}  // namespace ZAV::Runtime::Services
