/*
 * Drives simulated mouse, touch, keyboard and back input through a small UI and checks which
 * object reacts. Most tests build a host, then a canvas with controls, send input through the
 * host's automation and read back counters or logs filled by callbacks. Recorder turns the events
 * an object receives into a list of words, and ForwardingList chooses at the start of a drag
 * whether it or another object gets the whole gesture. Pointer positions are in screen pixels from
 * the bottom-left, while content positions are in canvas units, two to a pixel in the list scene.
 */
#include "UiHost.h"

#include "engine/ui/BackAction.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Engine;
using UiTest::UiHost;

// Writes down every pointer event it receives.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    std::vector<std::string> log;
    // Leaves presses and clicks out of the log, so a test about drags can compare the drag words
    // alone.
    bool dragsOnly = false;
    void OnPointerDown(PointerEventData&) override {
        if (!dragsOnly) log.push_back("down");
    }
    void OnPointerUp(PointerEventData&) override {
        if (!dragsOnly) log.push_back("up");
    }
    void OnPointerClick(PointerEventData&) override {
        if (!dragsOnly) log.push_back("click");
    }
    void OnBeginDrag(PointerEventData&) override { log.push_back("begin"); }
    void OnDrag(PointerEventData&) override {
        // Consecutive drag events collapse into one word, so the expected log does not depend on
        // how many steps a drag is split into.
        if (log.empty() || log.back() != "drag") log.push_back("drag");
    }
    void OnEndDrag(PointerEventData&) override { log.push_back("end"); }
};

// A list that hands mostly-horizontal drags to the pager above it and scrolls vertical ones itself.
class ForwardingList : public ScrollRect {
public:
    // Not owned. While it is null, every drag scrolls the list.
    GameObject* pager = nullptr;
    // Set when a drag begins and kept until it ends, so begin, drag and end go to the same
    // receiver even if the pointer later changes direction.
    bool routed = false;
    void OnBeginDrag(PointerEventData& data) override {
        Vector2 d = data.position - data.pressPosition;
        // Compares the travel since the press, not the last step. A move of (-200, 10) goes to the
        // pager and one of (10, 100) scrolls the list; equal distances also scroll the list.
        routed = pager && std::fabs(d.x) > std::fabs(d.y);
        if (routed) {
            ExecuteEvents::ExecuteHierarchy<IBeginDragHandler>(pager, data, &IBeginDragHandler::OnBeginDrag);
        } else {
            ScrollRect::OnBeginDrag(data);
        }
    }
    void OnDrag(PointerEventData& data) override {
        if (routed) {
            ExecuteEvents::ExecuteHierarchy<IDragHandler>(pager, data, &IDragHandler::OnDrag);
        } else {
            ScrollRect::OnDrag(data);
        }
    }
    void OnEndDrag(PointerEventData& data) override {
        if (routed) {
            ExecuteEvents::ExecuteHierarchy<IEndDragHandler>(pager, data, &IEndDragHandler::OnEndDrag);
        } else {
            ScrollRect::OnEndDrag(data);
        }
        // Cleared only after the end event has been delivered, since the branch above still needs
        // the choice.
        routed = false;
    }
};

// A full-screen list (540x960 pixels, half the reference size) whose 4000-unit content holds one button.
struct ListScene {
    GameObject* pager;
    ForwardingList* list;
    RectTransform* content;
    Button* item;
    int clicks = 0;
    // The callback captures this, so the scene has to stay at the address where it was
    // constructed.
    Subscription clicked;

    ListScene() {
        GameObject* canvas = UiHost::MakeCanvas("Canvas");
        pager = UiHost::MakeRect(canvas, "Pager");
        GameObject* listObject = UiHost::MakeRect(pager, "List");
        listObject->AddComponent<Image>()->SetColor(Color{240, 240, 240, 255});
        list = listObject->AddComponent<ForwardingList>();
        // Without inertia the content stops where the pointer leaves it, so positions can be
        // compared right after a drag.
        list->SetInertia(false);
        // Stretched across the list and pinned to its top edge. The view is 1920 units high, so
        // 2080 of the 4000 units are left to scroll through.
        GameObject* contentObject =
            UiHost::MakeRect(listObject, "Content", {0, 1}, {1, 1}, {0, 4000}, {0, 0}, {0.5f, 1});
        content = contentObject->GetRectTransform();
        list->SetContent(content);
        // The item sits 960 units below the content's top, half the view's height, so it starts in
        // the middle of the screen.
        Image* itemImage =
            UiHost::MakeImage(contentObject, "Item", Color{}, {0.5f, 1}, {0.5f, 1}, {600, 300}, {0, -960});
        item = itemImage->GetGameObject().AddComponent<Button>();
        clicked = item->OnClick().Subscribe([this] { ++clicks; });
    }
};

TEST(PointerInput, TapVersusDragThreshold) {
    struct Case {
        float dy;  // pixels the pointer travels up between press and release
        int clicks;
        bool scrolled;
    };
    // The cases bracket the drag threshold, which lies somewhere above 9 and at most 40 pixels.
    // The button is 150 pixels high, so even the 40-pixel move, starting at its centre, stays
    // within its original area: the click is lost to the list's drag, not to leaving the button.
    const Case cases[] = {{0, 1, false}, {5, 1, false}, {9, 1, false}, {40, 0, true}};
    for (const auto& c : cases) {
        // Each case gets a new host and scene, so no scroll offset or click count carries over.
        UiHost host;
        ListScene scene;
        host.Ui().StepFrames(1);
        auto center = host.Ui().ScreenCenter(scene.item->GetGameObject());
        ASSERT_TRUE(center);
        float before = scene.content->AnchoredPosition().y;
        host.Ui().Drag(*center, *center + Vector2{0, c.dy}, 4);
        EXPECT_EQ(scene.clicks, c.clicks) << c.dy;
        float moved = scene.content->AnchoredPosition().y - before;
        // The content follows the pointer: 40 pixels are 80 canvas units at half scale.
        EXPECT_NEAR(moved, c.scrolled ? c.dy * 2 : 0.f, 0.01) << c.dy;
    }
}

TEST(PointerInput, EventsArriveInOrderAndBubbleToTheNearestHandler) {
    UiHost host;
    GameObject* canvas = UiHost::MakeCanvas("Canvas");
    GameObject* handler = UiHost::MakeRect(canvas, "Handler");
    auto* recorder = handler->AddComponent<Recorder>();
    UiHost::MakeImage(handler, "Leaf", Color{});  // the leaf has no handler of its own

    host.Ui().TapAt({100, 100});
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"down", "up", "click"}));
    recorder->log.clear();
    host.Ui().Drag({100, 100}, {100, 300}, 4);
    // The drag is taken by the same object that took the press, so a release over it still taps.
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"down", "begin", "drag", "up", "click", "end"}));
    recorder->log.clear();
    // A press that starts outside every raycast target reaches nobody.
    handler->GetComponentInChildren<Image>()->SetRaycastTarget(false);
    // The handler object has no graphic of its own, so with the leaf out of raycasting nothing
    // lies under the pointer.
    host.Ui().TapAt({100, 100});
    EXPECT_TRUE(recorder->log.empty());
}

TEST(PointerInput, AScrollViewCanForwardDragsToAnotherObject) {
    UiHost host;
    ListScene scene;
    auto* pagerLog = scene.pager->AddComponent<Recorder>();
    // The press may still reach the pager's recorder; only the drag words matter here.
    pagerLog->dragsOnly = true;
    scene.list->pager = scene.pager;
    host.Ui().StepFrames(1);

    float y = scene.content->AnchoredPosition().y;
    host.Ui().Drag({270, 300}, {70, 310}, 5);  // mostly horizontal
    EXPECT_EQ(pagerLog->log, (std::vector<std::string>{"begin", "drag", "end"}));
    // Compared exactly, because a forwarded drag must not move the list at all.
    EXPECT_EQ(scene.content->AnchoredPosition().y, y);

    pagerLog->log.clear();
    host.Ui().Drag({270, 300}, {280, 400}, 5);  // mostly vertical
    EXPECT_TRUE(pagerLog->log.empty());
    // 100 pixels of upward travel are 200 canvas units at half scale.
    EXPECT_NEAR(scene.content->AnchoredPosition().y, y + 200, 0.01);
}

TEST(PointerInput, ControlsRespectInteractableAndTheirGroups) {
    UiHost host;
    GameObject* canvas = UiHost::MakeCanvas("Canvas");
    GameObject* panel = UiHost::MakeRect(canvas, "Panel");
    auto* group = panel->AddComponent<CanvasGroup>();
    Image* buttonImage = UiHost::MakeImage(panel, "Play", Color{}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 200});
    auto* button = buttonImage->GetGameObject().AddComponent<Button>();
    int clicks = 0;
    auto sub = button->OnClick().Subscribe([&] { ++clicks; });
    Image* toggleImage = UiHost::MakeImage(panel, "Sound", Color{}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200}, {0, 400});
    auto* toggle = toggleImage->GetGameObject().AddComponent<Toggle>();
    Image* check = UiHost::MakeImage(&toggleImage->GetGameObject(), "Check", Color{});
    // The check mark lies over the toggle's image, so it is kept out of raycasts and taps land on
    // the toggle itself.
    check->SetRaycastTarget(false);
    toggle->SetCheckGraphic(check);
    std::vector<bool> values;
    auto sub2 = toggle->OnValueChanged().Subscribe([&](bool on) { values.push_back(on); });

    EXPECT_TRUE(host.Ui().Tap("Play"));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(host.Ui().Tap("Sound"));
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(check->Enabled());
    EXPECT_TRUE(host.Ui().Tap("Sound"));
    // One entry per change, in order: the first tap turns the toggle on, the second turns it off.
    EXPECT_EQ(values, (std::vector<bool>{true, false}));
    EXPECT_FALSE(check->Enabled());

    button->SetInteractable(false);
    host.Ui().Tap("Play");
    EXPECT_EQ(clicks, 1);
    // The disabled state tints the button.
    EXPECT_EQ(buttonImage->Tint(), button->Colors().disabled);
    button->SetInteractable(true);
    // The button's own flag is on again by now, so the group alone has to block both controls.
    group->SetInteractable(false);
    host.Ui().Tap("Play");
    host.Ui().Tap("Sound");
    EXPECT_EQ(clicks, 1);
    // The toggle was already off, so a tap that got through would have turned it on.
    EXPECT_FALSE(toggle->IsOn());
    group->SetInteractable(true);
    host.Ui().Tap("Play");
    EXPECT_EQ(clicks, 2);
}

TEST(PointerInput, InputFieldTakesTypedTextUpToItsLimitAndReportsTheEdit) {
    UiHost host;
    GameObject* canvas = UiHost::MakeCanvas("Canvas");
    // Fills the canvas behind the field, so the later tap at (10, 10) lands on a graphic that is
    // not the field.
    UiHost::MakeImage(canvas, "Backdrop", Color{});
    Image* box = UiHost::MakeImage(canvas, "Name", Color{}, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 120});
    auto* field = box->GetGameObject().AddComponent<InputField>();
    auto* label = UiHost::MakeRect(&box->GetGameObject(), "Label")->AddComponent<Text>();
    label->SetRaycastTarget(false);
    field->SetTextComponent(label);
    field->SetCharacterLimit(6);
    std::vector<std::string> submitted, ended;
    auto s1 = field->OnSubmit().Subscribe([&](const std::string& t) { submitted.push_back(t); });
    auto s2 = field->OnEndEdit().Subscribe([&](const std::string& t) { ended.push_back(t); });

    host.Ui().TypeText("ignored");  // nothing is selected yet
    EXPECT_EQ(field->GetText(), "");
    host.Ui().Tap("Name");
    EXPECT_TRUE(field->IsFocused());
    host.Ui().TypeText("Ann\xC3\xA9lise");  // the limit counts characters, not bytes
    // Six characters fit, A, n, n, é, l and i, which take seven bytes; the s and e are dropped.
    EXPECT_EQ(field->GetText(), "Ann\xC3\xA9li");
    host.Ui().PressKey(SDLK_BACKSPACE);
    host.Ui().PressKey(SDLK_BACKSPACE);
    host.Ui().PressKey(SDLK_BACKSPACE);
    // Three presses remove i, l and é. The two bytes of é must go together, or a broken UTF-8
    // sequence would remain.
    EXPECT_EQ(field->GetText(), "Ann");
    host.Ui().PressKey(SDLK_RETURN);
    EXPECT_EQ(submitted, (std::vector<std::string>{"Ann"}));
    EXPECT_EQ(ended, (std::vector<std::string>{"Ann"}));
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(label->GetText(), "Ann");

    host.Ui().Tap("Name");
    // The field keeps its text when it is selected again and typing appends to it, giving Anna.
    host.Ui().TypeText("a");
    host.Ui().TapAt({10, 10});  // elsewhere: the edit ends
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"Ann", "Anna"}));
    // Losing focus ends the edit without submitting it; only Return added to the submitted list.
    EXPECT_EQ(submitted.size(), 1u);
}

TEST(PointerInput, BackActionFiresOncePerPressWhileEnabled) {
    UiHost host;
    BackAction back(host.App());
    int performed = 0;
    auto sub = back.Performed().Subscribe([&] { ++performed; });
    host.Ui().PressBack();
    EXPECT_EQ(performed, 0);  // not enabled yet
    back.Enable();
    host.Ui().PressBack();
    host.Ui().PressKey(SDLK_AC_BACK);
    BackAction::SimulatePress();
    host.Ui().StepFrames(1);
    // One each for the back press, the platform's back key and the simulated press. An exact count
    // of three also shows that the press made before enabling was dropped, not held back for
    // later.
    EXPECT_EQ(performed, 3);
    back.Disable();
    host.Ui().PressBack();
    EXPECT_EQ(performed, 3);
}

TEST(PointerInput, TouchIsTheSamePointerAndASecondFingerIsIgnored) {
    UiHost host;
    GameObject* canvas = UiHost::MakeCanvas("Canvas");
    auto* recorder = UiHost::MakeImage(canvas, "Pad", Color{})->GetGameObject().AddComponent<Recorder>();
    // SDL gives finger positions as fractions of the window, from 0 to 1. The event is copied into
    // SDL's queue, so the local variable may go out of scope at once.
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    };
    finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    // The second finger goes down and up while the first is still held, all within one frame. If
    // it were followed, the log would hold extra entries or the first finger's tap would be
    // broken.
    finger(SDL_FINGERDOWN, 2, 0.1f, 0.1f);
    finger(SDL_FINGERUP, 2, 0.1f, 0.1f);
    finger(SDL_FINGERUP, 1, 0.5f, 0.5f);
    host.Ui().StepFrames(1);
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"down", "up", "click"}));
}

}  // namespace

// An overlay above the game (the developer panel) can take pointer events and keys; the game then sees
// none of them, and all of them again once the capture lets go.
TEST(PointerInput, TakenEventsNeverReachTheGame) {
    UiHost host;
    GameObject* canvas = UiHost::MakeCanvas("Canvas");
    Image* buttonImage = UiHost::MakeImage(canvas, "Play", Color{}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 200});
    auto* button = buttonImage->GetGameObject().AddComponent<Button>();
    int clicks = 0;
    auto sub = button->OnClick().Subscribe([&] { ++clicks; });
    BackAction back(host.App());
    back.Enable();
    int backs = 0;
    auto sub2 = back.Performed().Subscribe([&] { ++backs; });
    int seen = 0;
    auto all = host.App().PlatformEvent().Subscribe([&](const SDL_Event& e) {
        if (e.type == SDL_MOUSEBUTTONDOWN) ++seen;
    });

    bool taking = true;
    // Returning true takes the event. The lambda reads taking by reference, so changing the
    // variable is enough to let input through again.
    host.App().SetInputCapture([&](const SDL_Event&) { return taking; });
    host.Ui().Tap("Play");
    host.Ui().PressBack();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(backs, 0);
    // The tap gives the one mouse press; the back press adds none.
    EXPECT_EQ(seen, 1);  // the overlay itself still sees everything

    taking = false;
    host.Ui().Tap("Play");
    host.Ui().PressBack();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(backs, 1);
    // The capture refers to a local variable and the host is destroyed after it, so the capture is
    // removed before that variable goes away.
    host.App().SetInputCapture({});
}
