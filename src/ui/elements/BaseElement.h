#pragma once
// The base of every UI element the UI system shows by id: an id, a visibility flag kept on the element's
// canvas group, and optional appear and disappear sequences.

#include "engine/async/Task.h"
#include "engine/render/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "feedback/animation/AnimationSequencer.h"
#include "ui/elements/IUIElement.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Engine {
class Image;
}  // namespace Engine

namespace ZAV::Runtime::Services {

class BaseElement : public Engine::Component, public virtual IUIElement {
public:
    const std::string& Id() const override { return _id; }
    bool IsVisible() const override { return _isVisible; }

    Engine::Task<> InitializeAsync(std::string id) override;
    Engine::Task<> ShowAsync(bool playAnimation = false) override;
    Engine::Task<> HideAsync(bool playAnimation = false) override;
    Engine::Task<> DisposeAsync() override;

    Animation::AnimationSequencer* AppearAnimation() const { return _appearAnimation.Get(); }
    Animation::AnimationSequencer* DisappearAnimation() const { return _disappearAnimation.Get(); }

    // Authoring (templates set these when they build the element).
    void SetCanvasGroup(Engine::CanvasGroup* group) { _canvasGroup = group; }
    void SetAppearAnimation(Animation::AnimationSequencer* sequencer) { _appearAnimation = sequencer; }
    void SetDisappearAnimation(Animation::AnimationSequencer* sequencer) { _disappearAnimation = sequencer; }
    void SetDisableInteractionDuringAnimation(bool value) { _disableInteractionDuringAnimation = value; }

    // Told when the element hides itself (its own close, a tap, a banner's timer), so that the UI system
    // can take it off its back-action order.
    void SetHiddenByItselfListener(std::function<void()> listener) { _hiddenByItself = std::move(listener); }

protected:
    // Overrides call the base first.
    void Start() override;

    void SetVisible(bool status, bool adjustInteraction = true);
    void Enable(bool status, bool adjustAlpha = true, bool adjustInteraction = true);
    Engine::Task<> PlayShowAsync();
    Engine::Task<> PlayHideAsync(bool disableAfter);
    Engine::Task<> ShowInstantAsync();
    Engine::Task<> HideInstantAsync();
    Engine::Task<> PlayDisappearAnimationAsync(bool disableAfter = false);
    // Makes the element's own object a full-screen image of `color` that catches taps.
    Engine::Image* FillBackground(Engine::Color color);

    Engine::CanvasGroup* CanvasGroupField() const { return _canvasGroup.Get(); }
    // Starts the element's own unanimated hide and tells the listener.
    void HideByItself();
    void NotifyHiddenByItself() {
        if (_hiddenByItself) _hiddenByItself();
    }

private:
    void ActivateObject();

    Engine::Ref<Engine::CanvasGroup> _canvasGroup;
    Engine::Ref<Animation::AnimationSequencer> _appearAnimation;
    Engine::Ref<Animation::AnimationSequencer> _disappearAnimation;
    bool _disableInteractionDuringAnimation = true;
    std::string _id;
    bool _isVisible = false;
    // Each show and hide takes the next number; a sequenced one applies its end state only while no later
    // call has started, so the latest call wins.
    uint32_t _visibilityCall = 0;
    std::function<void()> _hiddenByItself;
};

}  // namespace ZAV::Runtime::Services
