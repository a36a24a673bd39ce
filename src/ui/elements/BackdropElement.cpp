/*
 * Chooses how a backdrop element appears and leaves. An animated show uses the punch when
 * sequencers are not preferred, otherwise the appear sequence if there is one; the remaining cases
 * change state at once. Hiding has no punch, so an element that prefers none disappears
 * immediately even when animation is asked for.
 */
#include "ui/elements/BackdropElement.h"

#include "engine/async/Delay.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Image.h"
#include "feedback/animation/AnimationSequencer.h"

namespace ZAV::Runtime::Services {

void BackdropElement::Start() {
    BaseElement::Start();
    if (_fillScreenWithTransparentColor) BackgroundImage = FillBackground(_transparentColor);
}

Engine::Task<> BackdropElement::ShowAsync(bool playAnimation) {
    if (playAnimation && !_preferSequencerAnimation) return PunchShowAsync();
    if (playAnimation && AppearAnimation()) return PlayShowAsync();
    return ShowInstantAsync();
}

Engine::Task<> BackdropElement::HideAsync(bool playAnimation) {
    if (playAnimation && _preferSequencerAnimation && DisappearAnimation()) return PlayHideAsync(true);
    return HideInstantAsync();
}

Engine::Task<> BackdropElement::PunchShowAsync() {
    ShowInstantAsync().Forget();
    if (auto* panel = _punchPanel.Get()) {
        // The sign sets the first movement: strength 0.2 with direction -1 gives -0.2 on each
        // axis, so the panel shrinks first.
        const float s = _punch.strength * _punchDirection;
        Engine::TransformTweens::PunchScale(Engine::Ref<Engine::Transform>(panel), {s, s, s}, _punch.duration,
                                            static_cast<float>(_punch.vibrato))
            .SetEase(_punch.easeBetweenShakes);
    }
    return Engine::Delay(_punch.duration);
}

}  // namespace ZAV::Runtime::Services
