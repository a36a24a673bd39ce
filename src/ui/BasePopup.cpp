/*
 * Gives popups their backdrop and the choice between punch, sequencer and instant display. Taps
 * are not handled here, so closing goes through Close or HideAsync.
 */
#include "ui/BasePopup.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "feedback/animation/AnimationSequencer.h"
#include "ui/ElementPunch.h"

namespace ZAV::Runtime::Services {

void BasePopup::Start() {
    BaseElement::Start();
    if (_fillScreenWithTransparentColor) BackgroundImage = FillBackground(_transparentColor);
}

Engine::Task<> BasePopup::ShowAsync(bool playAnimation) {
    if (playAnimation && !_preferSequencerAnimation) {
        // The negative direction makes the panel shrink first. The callback is what makes the
        // popup visible, before the punch begins.
        return ElementPunch::ShowAsync(*this, _popupParent.Get(), _punch, -1.f,
                                       [this] { ShowInstantAsync().Forget(); });
    }
    if (playAnimation && AppearAnimation()) return PlayShowAsync();
    return ShowInstantAsync();
}

Engine::Task<> BasePopup::HideAsync(bool playAnimation) {
    // Needs both the sequencer preference and a disappear animation; otherwise the hide is
    // instant.
    if (playAnimation && _preferSequencerAnimation && DisappearAnimation()) return PlayHideAsync(true);
    return HideInstantAsync();
}

void BasePopup::Close() {
    HideByItself();
}

}  // namespace ZAV::Runtime::Services
