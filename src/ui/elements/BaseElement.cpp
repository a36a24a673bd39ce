/*
 * Switches an element between shown and hidden through its canvas group, either at once or around
 * an appear or disappear sequence. Each show or hide takes a number from a shared counter, and a
 * sequence compares its number after the wait before setting the end state. Hiding leaves the game
 * object active; only disposing destroys it. The visibility flag can lag behind what is drawn, as
 * an animated show sets it only at the end.
 */
#include "ui/elements/BaseElement.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "feedback/animation/AnimationSequencer.h"

namespace ZAV::Runtime::Services {

void BaseElement::Start() {
    if (!_canvasGroup) {
        Engine::Log::Info("[BaseElement] CanvasGroup is not assigned on '" + GetGameObject().Name() +
                          "'; the object's own group is used.");
    }
}

Engine::Task<> BaseElement::InitializeAsync(std::string id) {
    _id = std::move(id);
    return Engine::Task<>::CompletedTask();
}

Engine::Task<> BaseElement::ShowAsync(bool playAnimation) {
    return playAnimation ? PlayShowAsync() : ShowInstantAsync();
}

Engine::Task<> BaseElement::HideAsync(bool playAnimation) {
    return playAnimation ? PlayHideAsync(true) : HideInstantAsync();
}

Engine::Task<> BaseElement::DisposeAsync() {
    // At once rather than at the end of the frame: the UI system creates the next screen right after,
    // and two screens must never exist together.
    if (!GetGameObject().IsDestroying()) Engine::GameObject::DestroyImmediate(&GetGameObject());
    // The component may be gone by now, so nothing after the destroy may use a member.
    return Engine::Task<>::CompletedTask();
}

void BaseElement::ActivateObject() {
    if (!GetGameObject().ActiveSelf()) GetGameObject().SetActive(true);
}

// Looks up the object's own canvas group when none was assigned. Without any group the flag still
// changes, so `IsVisible` reports the requested state and not what is drawn.
void BaseElement::Enable(bool status, bool adjustAlpha, bool adjustInteraction) {
    if (!_canvasGroup) _canvasGroup = GetGameObject().GetComponent<Engine::CanvasGroup>();
    if (auto* group = _canvasGroup.Get()) {
        if (adjustAlpha) group->SetAlpha(status ? 1.f : 0.f);
        if (adjustInteraction) {
            group->SetInteractable(status);
            group->SetBlocksRaycasts(status);
        }
    }
    _isVisible = status;
}

void BaseElement::SetVisible(bool status, bool adjustInteraction) {
    ActivateObject();
    Enable(status, true, adjustInteraction);
}

Engine::Task<> BaseElement::ShowInstantAsync() {
    ++_visibilityCall;
    ActivateObject();
    Enable(true, true, true);
    return Engine::Task<>::CompletedTask();
}

Engine::Task<> BaseElement::HideInstantAsync() {
    // Taking a number here, though nothing is awaited, makes a running show sequence give up its
    // end state.
    ++_visibilityCall;
    Enable(false, true, true);
    return Engine::Task<>::CompletedTask();
}

Engine::Task<> BaseElement::PlayShowAsync() {
    Engine::Ref<BaseElement> self(this);
    const uint32_t call = ++_visibilityCall;
    Animation::AnimationSequencer* appear = _appearAnimation.Get();
    // Rewound before the object is activated, so that it does not appear for a moment in the pose
    // the last run left.
    if (appear) appear->Rewind();
    ActivateObject();
    if (!appear) {
        Enable(true, true, true);
        co_return;
    }
    if (auto* group = _canvasGroup.Get()) {
        group->SetAlpha(1.f);
        group->SetInteractable(!_disableInteractionDuringAnimation);
        group->SetBlocksRaycasts(!_disableInteractionDuringAnimation);
    }
    co_await appear->PlayAsync(true);
    // If this show took 7 and a hide took 8 during the animation, 7 no longer matches and the
    // hide's state stands.
    if (!self || call != _visibilityCall) co_return;
    Enable(true, true, true);
}

Engine::Task<> BaseElement::PlayHideAsync(bool disableAfter) {
    Engine::Ref<BaseElement> self(this);
    const uint32_t call = ++_visibilityCall;
    Animation::AnimationSequencer* disappear = _disappearAnimation.Get();
    // An inactive object, or one without a sequence, skips the animation and goes straight to the
    // end state.
    if (disappear && GetGameObject().ActiveInHierarchy()) {
        Enable(true, true, !_disableInteractionDuringAnimation);
        if (auto* group = _canvasGroup.Get()) {
            group->SetInteractable(!_disableInteractionDuringAnimation);
            group->SetBlocksRaycasts(!_disableInteractionDuringAnimation);
        }
        disappear->Rewind();
        co_await disappear->PlayAsync(true);
        if (!self || call != _visibilityCall) co_return;
    }
    if (disableAfter) {
        Enable(false, true, true);
    } else {
        // The caller wants the sequence's last pose kept, so the element still counts as visible
        // and its canvas group is left alone.
        _isVisible = true;
    }
}

Engine::Task<> BaseElement::PlayDisappearAnimationAsync(bool disableAfter) {
    return PlayHideAsync(disableAfter);
}

void BaseElement::HideByItself() {
    // The hide starts before the listener is told, so an unanimated hide has already cleared the
    // visibility flag when the listener runs.
    HideAsync(false).Forget();
    NotifyHiddenByItself();
}

Engine::Image* BaseElement::FillBackground(Engine::Color color) {
    auto* image = GetGameObject().AddComponent<Engine::Image>();
    image->SetColor(color);
    image->SetRaycastTarget(true);
    // The backdrop reaches the window's edges even where the element is laid out in a narrower area.
    image->SetFillsRootCanvas(true);
    if (auto* rect = GetRectTransform()) {
        // Anchors at the parent's corners with zero offsets make the rectangle follow the parent's
        // size.
        rect->SetAnchorMin({0.f, 0.f});
        rect->SetAnchorMax({1.f, 1.f});
        rect->SetOffsetMin({0.f, 0.f});
        rect->SetOffsetMax({0.f, 0.f});
    }
    return image;
}

}  // namespace ZAV::Runtime::Services
