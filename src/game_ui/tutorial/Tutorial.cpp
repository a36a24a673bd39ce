/*
 * Runs a coach mark one step at a time: dimmed background, popup with text, highlighted parts and
 * pointing hands. A step is set up by Init, then the chained setters, then StartTutorial; Init
 * resets the shared state, so setters called before it lose their effect. Taps from the subscribed
 * buttons meet in ButtonClick, which lets one through and calls the step's callback after its
 * delay. FinishTutorial and the timeout both close through SetDefaultValues and switch the parent
 * off once the popup has closed.
 */
#include "game_ui/tutorial/Tutorial.h"

#include "engine/animation/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/GraphicTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace ZAV::Runtime::Services::Tutorial {

namespace {

// These names identify pending calls, so a CancelInvoke must use the same constant as its Invoke.
constexpr const char* FINISH_TUTORIAL_STEP = "FinishTutorialStep";
constexpr const char* CALL_DELAYED_ACTION = "CallDelayedAction";
constexpr const char* FIRE_CALLBACK = "FireCallback";
constexpr const char* PLAY_HAND_ANIM = "PlayHandAnim";

void SetActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (auto* o = object.Get()) o->SetActive(active);
}
template <typename T>
void SetActiveOf(const Engine::Ref<T>& component, bool active) {
    if (auto* c = component.Get()) c->GetGameObject().SetActive(active);
}
void SetInteractable(const Engine::Ref<Engine::Button>& button, bool interactable) {
    if (auto* b = button.Get()) b->SetInteractable(interactable);
}
// Every tween of the coach mark eases the same way and runs once.
Engine::Tween Shaped(Engine::Tween tween) {
    tween.SetEase(Engine::Ease::OutQuad);
    return tween;
}

}  // namespace

int Tutorial::ClickHash() {
    static const int hash = Engine::Animator::StringToHash("Click");
    return hash;
}

void Tutorial::SetParts(const Parts& parts) {
    _tutorialParent = parts.tutorialParent;
    _bg = parts.bg;
    _bgButton = parts.bgButton;
    _skipButton = parts.skipButton;
    _bgImage = parts.bgImage;
    _bgCanvas = parts.bgCanvas;
    _frontCanvas = parts.frontCanvas;
    _popup = parts.popup;
    _popupGroup = parts.popupGroup;
    _popupTopRef = parts.popupTopRef;
    _popupBottomRef = parts.popupBottomRef;
    _explanationRect = parts.explanationRect;
    _explanationRefButton = parts.explanationRefButton;
    _explanationRefNoButton = parts.explanationRefNoButton;
    _popupRect = parts.popupRect;
    _popupBgButton = parts.popupBgButton;
    _popupInsideButton = parts.popupInsideButton;
    _popupExplanation = parts.popupExplanation;
    for (size_t i = 0; i < 3; ++i) {
        _highlightImages[i] = parts.highlightImages[i];
        _highlightButtons[i] = parts.highlightButtons[i];
    }
    _hand = parts.hand;
    _hand2 = parts.hand2;
    _handAnimator = parts.handAnimator;
    _handAnimator2 = parts.handAnimator2;

    // Handles from an earlier call are dropped first, so setting the parts again does not pile up
    // subscriptions. The skip button is left out because SetSkipTutorial gives it a handler of its
    // own.
    _taps.clear();
    std::vector<Engine::Button*> taps = {parts.bgButton, parts.popupBgButton, parts.popupInsideButton};
    taps.insert(taps.end(), parts.highlightButtons.begin(), parts.highlightButtons.end());
    for (auto* button : taps) {
        if (button) _taps.push_back(button->OnClick().Subscribe([this] { ButtonClick(); }));
    }
}

// Passing no completion callback keeps the parent active while the old step fades out, ready for
// the next one.
Tutorial& Tutorial::Init() {
    if (auto* parent = _tutorialParent.Get()) parent->SetActive(true);
    SetDefaultValues(nullptr);
    return *this;
}

Tutorial& Tutorial::SetExplanation(const std::string& text) {
    if (auto* label = _popupExplanation.Get()) label->SetText(text);
    return *this;
}

// A missing popup or marker leaves the position as it is. The reset moves the popup to the top
// marker when there is one, so a step that skips this call appears there.
Tutorial& Tutorial::SetPopupPosition(PopupPos pos) {
    auto* popup = _popupRect.Get();
    if (!popup) return *this;
    if (pos == PopupPos::Top) {
        if (auto* ref = _popupTopRef.Get()) popup->SetPosition(ref->Position());
    } else if (pos == PopupPos::Bottom) {
        if (auto* ref = _popupBottomRef.Get()) popup->SetPosition(ref->Position());
    }
    return *this;
}

Tutorial& Tutorial::Highlight(std::shared_ptr<Engine::Sprite> sprite, Engine::RectTransform* target,
                              float scaleFactor) {
    HighlightSlot(0, std::move(sprite), target, scaleFactor);
    return *this;
}
Tutorial& Tutorial::Highlight2(std::shared_ptr<Engine::Sprite> sprite, Engine::RectTransform* target,
                               float scaleFactor) {
    HighlightSlot(1, std::move(sprite), target, scaleFactor);
    return *this;
}
Tutorial& Tutorial::Highlight3(std::shared_ptr<Engine::Sprite> sprite, Engine::RectTransform* target,
                               float scaleFactor) {
    HighlightSlot(2, std::move(sprite), target, scaleFactor);
    return *this;
}

// Lays copies over the target: the slot's image and the graphic of the slot's button, both with
// the same sprite and placement. A target scale of 1 with a scaleFactor of 1.2 gives copies at
// 1.2. With a null target the copies still get the sprite and are shown, but they are not moved
// and nothing is raised.
void Tutorial::HighlightSlot(size_t slot, std::shared_ptr<Engine::Sprite> sprite, Engine::RectTransform* target,
                             float scaleFactor) {
    auto* image = _highlightImages[slot].Get();
    auto* button = _highlightButtons[slot].Get();
    auto place = [&](Engine::Image* copy) {
        if (!copy) return;
        copy->SetSprite(sprite);
        auto* rect = copy->GetGameObject().GetComponent<Engine::RectTransform>();
        if (!rect || !target) return;
        rect->SetPosition(target->Position());
        rect->SetLocalScale(target->LocalScale() * scaleFactor);
        // The rect's own size, whatever its anchors: a stretched target still gives its drawn size.
        rect->SetSizeDelta(target->GetRect().Size());
    };
    place(image);
    // The cast gives null when the button's graphic is not an Image, and place then does nothing.
    if (button) place(dynamic_cast<Engine::Image*>(button->TargetGraphic()));
    if (button) button->GetGameObject().SetActive(true);
    if (image) image->GetGameObject().SetActive(true);
    if (target) Raise(target);
}

Engine::Canvas* Tutorial::SlotCanvas() const {
    // The walk starts above the front canvas, because PlaceLayers makes that canvas override
    // sorting too. If it were taken as the slot, its order would be computed from itself and grow
    // by 2 with each call.
    const Engine::GameObject* start = _frontCanvas ? _frontCanvas->GetGameObject().Parent() : nullptr;
    for (const Engine::GameObject* node = start; node; node = node->Parent()) {
        if (auto* canvas = node->GetComponent<Engine::Canvas>(); canvas && canvas->Enabled() && canvas->IsSortingRoot()) {
            return canvas;
        }
    }
    return nullptr;
}

namespace {
// Copies the slot's sorting layer as well as its order, since orders only compare within one
// layer. With the slot at 10, the dim gets 10, a lit part 11 and the front 12.
void DrawAt(Engine::Canvas& canvas, const Engine::Canvas& slot, int above) {
    if (!canvas.OverrideSorting()) canvas.SetOverrideSorting(true);
    if (canvas.SortingLayerName() != slot.SortingLayerName()) canvas.SetSortingLayerName(slot.SortingLayerName());
    canvas.SetSortingOrder(slot.SortingOrder() + above);
}
}  // namespace

// Three sorting orders from the slot the coach mark sits in: its dim at the slot's own, the parts a step
// lights one above, and the rest of it (copies, rings, hands, popup) two above, so the dim covers the
// screen, the lit parts cover the dim, and the copies that take the taps cover both.
void Tutorial::PlaceLayers() {
    auto* slot = SlotCanvas();
    if (!slot) return;
    if (auto* front = _frontCanvas.Get()) DrawAt(*front, *slot, 2);
    if (auto* dim = _bgCanvas.Get()) DrawAt(*dim, *slot, 0);
}

// Needs a non-null target. The canvas state is recorded before DrawAt changes it, and LowerRaised
// relies on that record to undo the change.
void Tutorial::Raise(Engine::RectTransform* target) {
    PlaceLayers();
    auto* slot = SlotCanvas();
    // Without the dim, the front canvas or a slot there is no order to fit the part into, so it is
    // left untouched and no record is kept.
    if (!_bgCanvas || !_frontCanvas || !slot) return;
    auto& object = target->GetGameObject();
    Raised raised;
    auto* canvas = object.GetComponent<Engine::Canvas>();
    if (canvas) {
        raised.overrideSorting = canvas->OverrideSorting();
        raised.order = canvas->SortingOrder();
        raised.layer = canvas->SortingLayerName();
    } else {
        canvas = object.AddComponent<Engine::Canvas>();
        // Marks the canvas as ours, so that lowering removes it instead of restoring settings.
        raised.added = true;
    }
    DrawAt(*canvas, *slot, 1);
    raised.canvas = canvas;
    _raised.push_back(std::move(raised));
}

void Tutorial::LowerRaised() {
    // Latest first, so a part raised twice gets back what it had before the first.
    for (auto it = _raised.rbegin(); it != _raised.rend(); ++it) {
        auto& raised = *it;
        auto* canvas = raised.canvas.Get();
        // A part going away with its screen takes its canvas with it.
        if (!canvas || canvas->GetGameObject().IsDestroying()) continue;
        if (raised.added) {
            // Removed at once rather than later, because the next step can raise the same object
            // right after the reset and must not find a canvas that is about to disappear.
            Engine::GameObject::DestroyImmediate(canvas);
        } else {
            canvas->SetOverrideSorting(raised.overrideSorting);
            canvas->SetSortingOrder(raised.order);
            canvas->SetSortingLayerName(raised.layer);
        }
    }
    // Emptying the list makes a second call do nothing, which matters because the reset, OnDisable
    // and OnDestroy each call this.
    _raised.clear();
}

Tutorial& Tutorial::PointTo(Engine::Transform* target, PointDirection direction) {
    auto* hand = _hand.Get();
    // A null target keeps the hand where it is and only changes its direction.
    const Engine::Vector3 position = target ? target->Position() : (hand ? hand->Position() : Engine::Vector3{});
    if (hand) {
        // Left and the default case mirror the hand through its x scale, while Up and Down turn it
        // by a quarter.
        switch (direction) {
            case PointDirection::Left:
                hand->SetLocalScale({1, 1, 1});
                break;
            case PointDirection::Up:
                hand->SetLocalEulerAngles({0, 0, -90});
                break;
            case PointDirection::Down:
                hand->SetLocalEulerAngles({0, 0, 90});
                break;
            default:
                hand->SetLocalScale({-1, 1, 1});
                break;
        }
    }
    // A running swipe would go on moving the hand away from the position set next.
    _handTween.Kill();
    if (hand) hand->SetPosition(position);
    return *this;
}

// Jumps the hand to the start and moves it to the target. With loop set it runs loopCount times,
// going back to the start for each round; otherwise loopCount is ignored and it runs once. An
// earlier swipe is stopped even when a missing hand or end point prevents a new one.
Tutorial& Tutorial::SwipeBetween(Engine::Transform* start, Engine::Transform* target, float duration, bool loop,
                                 int loopCount) {
    _handTween.Kill();
    auto* hand = _hand.Get();
    if (!hand || !start || !target) return *this;
    hand->SetPosition(start->Position());
    _handTween = Shaped(Engine::TransformTweens::Move(hand, target->Position(), duration));
    _handTween.SetLoops(loop ? loopCount : 1, Engine::LoopType::Restart);
    return *this;
}

Tutorial& Tutorial::SetClickableState(const std::vector<ClickableState>& states) {
    SetInteractable(_bgButton, false);
    SetInteractable(_popupBgButton, false);
    for (auto& button : _highlightButtons) SetInteractable(button, false);
    // States add up in list order, except that HighlightArea switches the second and third
    // highlight buttons off.
    for (ClickableState state : states) {
        switch (state) {
            case ClickableState::PopupBg:
                SetInteractable(_popupBgButton, true);
                break;
            case ClickableState::Background:
                SetInteractable(_bgButton, true);
                break;
            case ClickableState::HighlightArea:
                SetInteractable(_highlightButtons[0], true);
                SetInteractable(_highlightButtons[1], false);
                SetInteractable(_highlightButtons[2], false);
                break;
            case ClickableState::PopupButton:
                SetInteractable(_popupInsideButton, true);
                break;
            case ClickableState::All:
                SetInteractable(_bgButton, true);
                SetInteractable(_popupBgButton, true);
                SetInteractable(_popupInsideButton, true);
                for (auto& button : _highlightButtons) SetInteractable(button, true);
                // Returns at once, so entries after All cannot narrow it: All followed by
                // HighlightArea still leaves the three highlight buttons on.
                return *this;
            case ClickableState::None:
                break;
        }
    }
    return *this;
}

// Serves one tap: ButtonClick moves it out of the field when it accepts the tap.
Tutorial& Tutorial::SetClickCallback(Callback callback) {
    _clickCallback = std::move(callback);
    return *this;
}

Tutorial& Tutorial::SetObjectActivation(std::vector<ObjectActivationOptions> options) {
    _objectActivationOptionsArray = std::move(options);
    return *this;
}

// FinishTutorialStep reads the callback from its field when the time is up, calls it and then
// closes the step.
Tutorial& Tutorial::SetTimeout(float seconds, Callback callback) {
    Invoke(FINISH_TUTORIAL_STEP, seconds, [this] { FinishTutorialStep(); });
    _timeoutCallback = std::move(callback);
    return *this;
}

Tutorial& Tutorial::SetDelayedCallback(float seconds, Callback callback) {
    _delayedCallback = std::move(callback);
    Invoke(CALL_DELAYED_ACTION, seconds, [this] { CallDelayedAction(); });
    return *this;
}

Tutorial& Tutorial::SetDelay(float seconds) {
    _delay = seconds;
    return *this;
}

Tutorial& Tutorial::SetSkipTutorial(bool enable, Callback callback) {
    auto* skip = _skipButton.Get();
    if (!skip) return *this;
    skip->GetGameObject().SetActive(enable);
    // Removes the button's earlier listeners, so repeated calls replace the action instead of
    // stacking it.
    skip->OnClick().Clear();
    _skipTap = skip->OnClick().Subscribe([callback = std::move(callback)] {
        if (callback) callback();
    });
    return *this;
}

// Call it last, since the activation options and the popup's position must already be set. Taps
// stay refused until the popup has finished popping in.
void Tutorial::StartTutorial() {
    if (auto* parent = _tutorialParent.Get()) parent->SetActive(true);
    bool hasButton = false;
    bool poppingIn = false;
    _acceptsTaps = false;
    PlaceLayers();
    for (ObjectActivationOptions option : _objectActivationOptionsArray) {
        switch (option) {
            case ObjectActivationOptions::PopUp: {
                SetActive(_popup, true);
                // The reset's closing sequence may still be running, and its final callback would
                // hide the popup just shown.
                _popupSequence.Kill();
                auto* popup = _popup.Get();
                if (popup) popup->GetTransform().SetLocalScale({0, 0, 0});
                if (auto* group = _popupGroup.Get()) group->SetAlpha(0.f);
                if (auto* manager = Engine::TweenManager::Current(); manager && popup) {
                    _popupSequence = manager->NewSequence();
                    _popupSequence.Append(
                        Shaped(Engine::TransformTweens::Scale(&popup->GetTransform(), 1.f, POPUP_IN_SECONDS)));
                    if (_popupGroup) {
                        // Joined to the scaling, so both run together; the callback appended below
                        // comes after them and opens the step to taps.
                        _popupSequence.Join(Shaped(Engine::GraphicTweens::Fade(_popupGroup, 1.f, POPUP_IN_SECONDS)));
                    }
                    // The callback can run after this object is gone, so it holds a Ref and checks
                    // it instead of capturing this.
                    Engine::Ref<Tutorial> self(this);
                    _popupSequence.AppendCallback([self] {
                        if (self) self->_acceptsTaps = true;
                    });
                    poppingIn = true;
                }
                break;
            }
            case ObjectActivationOptions::Hand:
                SetActiveOf(_hand, true);
                // Both hand options share this pending call, so listing both still plays the
                // animation once.
                CancelInvoke(PLAY_HAND_ANIM);
                Invoke(PLAY_HAND_ANIM, HAND_ANIM_DELAY, [this] { PlayHandAnim(); });
                break;
            case ObjectActivationOptions::Hand2:
                SetActiveOf(_hand, true);
                SetActiveOf(_hand2, true);
                CancelInvoke(PLAY_HAND_ANIM);
                Invoke(PLAY_HAND_ANIM, HAND_ANIM_DELAY, [this] { PlayHandAnim(); });
                break;
            case ObjectActivationOptions::Bg:
                SetActive(_bg, true);
                // Stops the reset's fade-out, which would switch the background off when it
                // completes.
                _bgTween.Kill();
                if (auto* image = _bgImage.Get()) {
                    image->SetColor(Engine::Color{0, 0, 0, 0});
                    _bgTween = Shaped(Engine::GraphicTweens::Fade(_bgImage, BACKGROUND_ALPHA, FADE_SECONDS));
                }
                break;
            case ObjectActivationOptions::Button:
                SetActiveOf(_popupInsideButton, true);
                hasButton = true;
                break;
        }
    }
    // A step without a popup to pop in is fully shown at once.
    if (!poppingIn) _acceptsTaps = true;
    auto* explanation = _explanationRect.Get();
    // Two reference rectangles describe the text area with and without the inside button. The
    // choice waits until the loop is over because Button may stand anywhere in the options.
    auto* ref = hasButton ? _explanationRefButton.Get() : _explanationRefNoButton.Get();
    if (explanation && ref) {
        const Engine::Vector2 anchored = ref->AnchoredPosition();
        const float z = ref->LocalPosition().z;
        explanation->SetAnchoredPosition(anchored);
        // Anchored position covers only x and y, so z is carried over separately. The local
        // position is read after the anchored one is set, otherwise writing it back would undo the
        // new x and y.
        Engine::Vector3 local = explanation->LocalPosition();
        local.z = z;
        explanation->SetLocalPosition(local);
        explanation->SetRotation(ref->Rotation());
        explanation->SetSizeDelta(ref->SizeDelta());
    }
}

// The parent is switched off in the completion callback, so it stays active while the popup
// shrinks and fades.
void Tutorial::FinishTutorial() {
    SetDefaultValues([this] { DeactivateParent(); });
}

void Tutorial::ButtonClick() {
    // A step takes one tap, and only once it is fully shown: taps of a quick double tap, or taps that land
    // while the next step still pops in, are dropped rather than taken by a step nobody has read yet.
    if (!_acceptsTaps) return;
    _acceptsTaps = false;
    // Taken now, not when the call runs: a step set up in between keeps its own callback for its own tap.
    auto callback = std::move(_clickCallback);
    // A moved-from callback is not guaranteed to be empty, so it is cleared explicitly.
    _clickCallback = nullptr;
    if (!callback) return;
    // The pending call owns its callback, so a reset during the delay clears the field without
    // losing this tap. The delay is the one in force at the moment of the tap.
    Invoke(FIRE_CALLBACK, _delay, [this, callback = std::move(callback)] { FireCallback(callback); });
}

void Tutorial::FireCallback(Callback callback) {
    if (callback) callback();
}

void Tutorial::CallDelayedAction() {
    if (_delayedCallback) _delayedCallback();
}

// Reached through the timer set by SetTimeout. The reset follows the callback, so a click callback
// or activation options set inside the callback are cleared again.
void Tutorial::FinishTutorialStep() {
    CancelInvoke(FINISH_TUTORIAL_STEP);
    if (_timeoutCallback) {
        // Calls a copy, because the callback may call SetTimeout and replace the field while it is
        // still running.
        auto callback = _timeoutCallback;
        callback();
    }
    SetDefaultValues([this] { DeactivateParent(); });
}

void Tutorial::PlayHandAnim() {
    // Plays only on hands that are visible in the scene, so one method serves steps with one hand
    // or two.
    if (auto* animator = _handAnimator.Get(); animator && animator->GetGameObject().ActiveInHierarchy()) {
        animator->Play(ClickHash());
    }
    if (auto* animator = _handAnimator2.Get(); animator && animator->GetGameObject().ActiveInHierarchy()) {
        animator->Play(ClickHash());
    }
}

// Shared by Init and both ways of finishing. Tap state, hands, highlights and raised parts are
// reset at once, while background and popup fade out first. onComplete may be null; otherwise it
// runs after the popup has been switched off.
void Tutorial::SetDefaultValues(Callback onComplete) {
    _delay = 0.f;
    _acceptsTaps = false;

    _bgTween.Kill();
    if (_bgImage) {
        _bgTween = Shaped(Engine::GraphicTweens::Fade(_bgImage, 0.f, FADE_SECONDS));
        // The completion callback holds its own Ref to the background and so does not depend on
        // this object.
        Engine::Ref<Engine::GameObject> bg = _bg;
        _bgTween.OnComplete([bg] { SetActive(bg, false); });
    } else {
        SetActive(_bg, false);
    }

    _handTween.Kill();
    // Also drops a pop-in that has not finished, along with its callback that would accept taps
    // again for a step already closing.
    _popupSequence.Kill();
    auto* manager = Engine::TweenManager::Current();
    auto* popup = _popup.Get();
    Engine::Ref<Engine::GameObject> popupRef = _popup;
    auto close = [popupRef, onComplete = std::move(onComplete)] {
        SetActive(popupRef, false);
        if (onComplete) onComplete();
    };
    if (manager && popup) {
        _popupSequence = manager->NewSequence();
        _popupSequence.Append(Shaped(Engine::TransformTweens::Scale(&popup->GetTransform(), 0.f, FADE_SECONDS)));
        if (_popupGroup) _popupSequence.Join(Shaped(Engine::GraphicTweens::Fade(_popupGroup, 0.f, FADE_SECONDS)));
        _popupSequence.AppendCallback(std::move(close));
    } else {
        // With no popup or tween manager nothing can fade, so onComplete runs here, before the
        // rest of the reset below.
        close();
    }

    SetActiveOf(_hand, false);
    SetActiveOf(_hand2, false);
    SetActiveOf(_popupInsideButton, false);
    // Lit parts get their own sorting back immediately, without waiting for the dim to fade.
    LowerRaised();
    for (auto& image : _highlightImages) SetActiveOf(image, false);
    for (auto& button : _highlightButtons) SetActiveOf(button, false);

    _clickCallback = nullptr;
    _timeoutCallback = nullptr;
    _objectActivationOptionsArray.clear();

    if (auto* rect = _popupRect.Get(); rect && _popupTopRef) rect->SetPosition(_popupTopRef->Position());
    if (auto* hand = _hand.Get()) hand->SetLocalScale({1, 1, 1});
}

void Tutorial::DeactivateParent() {
    if (auto* parent = _tutorialParent.Get()) parent->SetActive(false);
}

void Tutorial::StopTweens() {
    _handTween.Kill();
    _bgTween.Kill();
    _popupSequence.Kill();
}

// Pending timers are cancelled together with the tweens, so no callback of a hidden step fires
// later. Raised parts belong to other screens and must not keep the tutorial's sorting.
void Tutorial::OnDisable() {
    CancelInvoke();
    StopTweens();
    LowerRaised();
}

// The popup's closing sequence can hold a callback that captures this, so it is stopped before the
// object goes away. After OnDisable the list of raised parts is already empty and lowering does
// nothing.
void Tutorial::OnDestroy() {
    StopTweens();
    LowerRaised();
}

}  // namespace ZAV::Runtime::Services::Tutorial
