#pragma once
// A coach mark: dims the screen, shows a popup with an explanation, lays lit copies of up to three
// screen parts over the dim (they can take taps), points at a spot with an animated hand, and reports a
// tap on whichever of its areas are made tappable. It knows nothing of the game: a caller describes one
// step through a chain of setters and ends it with StartTutorial().
//
// A step takes one tap, and only once it is fully shown (its popup has popped in): the callback is taken at
// that tap (and the slot emptied), then run one scheduled call later; every further tap is dropped until
// the next step is fully shown, however close together the taps come.

#include "engine/core/Event.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Animator;
class Button;
class Canvas;
class CanvasGroup;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace Engine

namespace ZAV::Runtime::Services::Tutorial {

class Tutorial : public Engine::Component {
public:
    enum class PopupPos : int32_t { Top = 0, Bottom = 1 };
    enum class PointDirection : int32_t { Right = 0, Left = 1, Up = 2, Down = 3 };
    enum class ClickableState : int32_t {
        None = 0,
        PopupBg = 1,
        Background = 2,
        HighlightArea = 3,
        PopupButton = 4,
        All = 5
    };
    enum class ObjectActivationOptions : int32_t { PopUp = 0, Hand = 1, Hand2 = 2, Bg = 3, Button = 4 };
    using Callback = std::function<void()>;

    static constexpr float BACKGROUND_ALPHA = 0.58f;
    static constexpr float FADE_SECONDS = 0.1f;
    static constexpr float POPUP_IN_SECONDS = 0.3f;
    static constexpr double HAND_ANIM_DELAY = 0.1;

    static int ClickHash();

    // What the template lays out; every tap area is wired to ButtonClick() by SetParts.
    struct Parts {
        Engine::GameObject* tutorialParent = nullptr;
        // General
        Engine::GameObject* bg = nullptr;
        Engine::Button* bgButton = nullptr;
        Engine::Button* skipButton = nullptr;
        Engine::Image* bgImage = nullptr;
        // The dim's own canvas and one for the rest of the coach mark, both nested in the slot it draws
        // in: with both, the parts a step lights are raised between them and show at full brightness (see
        // Highlight).
        Engine::Canvas* bgCanvas = nullptr;
        Engine::Canvas* frontCanvas = nullptr;
        // Popup
        Engine::GameObject* popup = nullptr;
        Engine::CanvasGroup* popupGroup = nullptr;
        Engine::Transform* popupTopRef = nullptr;
        Engine::Transform* popupBottomRef = nullptr;
        Engine::RectTransform* explanationRect = nullptr;
        Engine::RectTransform* explanationRefButton = nullptr;
        Engine::RectTransform* explanationRefNoButton = nullptr;
        Engine::RectTransform* popupRect = nullptr;
        Engine::Button* popupBgButton = nullptr;
        Engine::Button* popupInsideButton = nullptr;
        Engine::Text* popupExplanation = nullptr;
        // Highlight
        std::array<Engine::Image*, 3> highlightImages{};
        std::array<Engine::Button*, 3> highlightButtons{};
        // Hand
        Engine::Transform* hand = nullptr;
        Engine::Transform* hand2 = nullptr;
        Engine::Animator* handAnimator = nullptr;
        Engine::Animator* handAnimator2 = nullptr;
    };
    void SetParts(const Parts& parts);

    Tutorial& Init();
    Tutorial& SetExplanation(const std::string& text);
    Tutorial& SetPopupPosition(PopupPos pos);
    // Lays a highlight copy over the target. With the coach mark's own canvases (Parts::bgCanvas and
    // frontCanvas), the target itself is drawn above the dim, under the copy, until the step is reset.
    Tutorial& Highlight(std::shared_ptr<Engine::Sprite> sprite, Engine::RectTransform* target, float scaleFactor);
    Tutorial& Highlight2(std::shared_ptr<Engine::Sprite> sprite, Engine::RectTransform* target, float scaleFactor);
    Tutorial& Highlight3(std::shared_ptr<Engine::Sprite> sprite, Engine::RectTransform* target, float scaleFactor);
    Tutorial& PointTo(Engine::Transform* target, PointDirection direction);
    Tutorial& SwipeBetween(Engine::Transform* start, Engine::Transform* target, float duration, bool loop,
                           int loopCount);
    Tutorial& SetClickableState(const std::vector<ClickableState>& states);
    Tutorial& SetClickCallback(Callback callback);
    Tutorial& SetObjectActivation(std::vector<ObjectActivationOptions> options);
    Tutorial& SetTimeout(float seconds, Callback callback);
    Tutorial& SetDelayedCallback(float seconds, Callback callback);
    Tutorial& SetDelay(float seconds);
    Tutorial& SetSkipTutorial(bool enable, Callback callback);

    void StartTutorial();
    void FinishTutorial();
    void ButtonClick();
    void FinishTutorialStep();
    void PlayHandAnim();

    bool HasClickCallback() const { return static_cast<bool>(_clickCallback); }
    // The step on show has popped in and not yet taken its tap.
    bool AcceptsTaps() const { return _acceptsTaps; }

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    void HighlightSlot(size_t slot, std::shared_ptr<Engine::Sprite> sprite, Engine::RectTransform* target,
                       float scaleFactor);
    void SetDefaultValues(Callback onComplete);
    void FireCallback(Callback callback);
    void CallDelayedAction();
    void StopTweens();
    void DeactivateParent();
    // The sorting canvas the coach mark's own canvases are nested in; null without them.
    Engine::Canvas* SlotCanvas() const;
    void PlaceLayers();
    void Raise(Engine::RectTransform* target);
    void LowerRaised();

    Engine::Ref<Engine::GameObject> _tutorialParent;
    Engine::Ref<Engine::GameObject> _bg;
    Engine::Ref<Engine::Button> _bgButton;
    Engine::Ref<Engine::Button> _skipButton;
    Engine::Ref<Engine::Image> _bgImage;
    Engine::Ref<Engine::Canvas> _bgCanvas;
    Engine::Ref<Engine::Canvas> _frontCanvas;
    // The canvases that raise the lit parts, and whether this component added them.
    struct Raised {
        Engine::Ref<Engine::Canvas> canvas;
        bool added = false;
        bool overrideSorting = false;
        int order = 0;
        std::string layer;
    };
    std::vector<Raised> _raised;
    Engine::Ref<Engine::GameObject> _popup;
    Engine::Ref<Engine::CanvasGroup> _popupGroup;
    Engine::Ref<Engine::Transform> _popupTopRef;
    Engine::Ref<Engine::Transform> _popupBottomRef;
    Engine::Ref<Engine::RectTransform> _explanationRect;
    Engine::Ref<Engine::RectTransform> _explanationRefButton;
    Engine::Ref<Engine::RectTransform> _explanationRefNoButton;
    Engine::Ref<Engine::RectTransform> _popupRect;
    Engine::Ref<Engine::Button> _popupBgButton;
    Engine::Ref<Engine::Button> _popupInsideButton;
    Engine::Ref<Engine::Text> _popupExplanation;
    std::array<Engine::Ref<Engine::Image>, 3> _highlightImages;
    std::array<Engine::Ref<Engine::Button>, 3> _highlightButtons;
    Engine::Ref<Engine::Transform> _hand;
    Engine::Ref<Engine::Transform> _hand2;
    Engine::Ref<Engine::Animator> _handAnimator;
    Engine::Ref<Engine::Animator> _handAnimator2;

    Callback _clickCallback;
    Callback _timeoutCallback;
    Callback _delayedCallback;
    float _delay = 0.f;
    bool _acceptsTaps = false;
    std::vector<ObjectActivationOptions> _objectActivationOptionsArray;
    Engine::Tween _handTween;
    Engine::Tween _bgTween;
    Engine::Sequence _popupSequence;
    std::vector<Engine::Subscription> _taps;
    Engine::Subscription _skipTap;
};

}  // namespace ZAV::Runtime::Services::Tutorial
