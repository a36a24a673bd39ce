// The coach mark and the tutorial overlay from their template, driven by real taps: which areas take
// taps, one report per tap, the hand and popup placement and the delayed switch-off; then the script
// step by step, joining a running sequence, leaving from outside, a hide during an action, a failing
// action, and that a tap on the overlay's backdrop never closes it.

#include "engine/async/Delay.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "events/EventBus.h"
#include "events/handlers/ITutorialCompletedHandler.h"
#include "events/handlers/ITutorialLeftHandler.h"
#include "events/handlers/ITutorialStartedHandler.h"
#include "game_ui/MatchOverlayHost.h"
#include "game_ui/MatchOverlayTemplates.h"
#include "game_ui/TableHost.h"
#include "game_ui/tutorial/Tutorial.h"
#include "game_ui/tutorial/TutorialOverlay.h"
#include "ui/elements/BaseScreen.h"
#include "widgets/TemplateKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

using namespace ZAV::Runtime::Core;
using Coach = ZAV::Runtime::Services::Tutorial::Tutorial;
using Target = TutorialOverlay::Target;

// Collects the three tutorial events in one list, so a test compares their order and their number
// together. Against {"started", "completed"}, a second "completed" or a stray "left" makes the
// comparison fail.
class TutorialEvents : public ITutorialStartedHandler, public ITutorialCompletedHandler, public ITutorialLeftHandler {
public:
    void OnTutorialStarted() override { lines.push_back("started"); }
    void OnTutorialCompleted() override { lines.push_back("completed"); }
    void OnTutorialLeft() override { lines.push_back("left"); }
    std::vector<std::string> lines;
};

class TutorialHost : public ::testing::Test {
protected:
    TutorialHost() {
        host.config->Overlays = {{"tutorial-overlay", MatchOverlayTemplateKeys::Tutorial, 0}};
        RegisterTableTemplates(*host.templates, nullptr);
        // A screen shown as "in-game" with some of the parts the tutorial lights, named as the table's.
        host.config->Screens = {{"in-game", "test/InGame", 0}};
        host.templates->Register("test/InGame", [](Engine::GameObject& root) {
            Kit::StretchRoot(root);
            root.AddComponent<ZAV::Runtime::Services::BaseScreen>();
            // This screen has the board and one tile but no RollButton.
            // TheTemplateFindsItsTargetsOnTheInGameScreen relies on that gap for its warning, and
            // on the 1000 width and the sprite name "board" to recognise the copy it lights.
            auto* board = Kit::Rect(root, "PlayerBoard", {1000, 420}, {0, -200});
            Kit::Picture(board, MatchOverlayTest::Square("board"));
            Kit::Rect(board->GetGameObject(), "Tile9", {150, 180}, {240, 80});
        });
        host.Initialize();
        host.Step();
        // One recorder is subscribed under three interfaces, which is what puts the events into a
        // single ordered list.
        host.bus->Subscribe<ITutorialStartedHandler>(&events);
        host.bus->Subscribe<ITutorialCompletedHandler>(&events);
        host.bus->Subscribe<ITutorialLeftHandler>(&events);
        // Stand-ins for the table's parts, in a canvas of their own under the overlay, placed by the UI's
        // camera as the game's canvases are, so that the lit copies land on them on screen.
        auto* canvas = TableTest::TableHost::Canvas("Table");
        canvas->GetComponent<Engine::Canvas>()->SetWorldCamera(host.camera);
        // The sprite carries the part's own name, so a lit copy can be traced back to the part it
        // was taken from.
        auto part = [&](const char* name, Engine::Vector2 size, Engine::Vector2 at) {
            auto* rect = TableTest::TableHost::Rect(canvas, name, size, at);
            rect->GetGameObject().AddComponent<Engine::Image>()->SetSprite(MatchOverlayTest::Square(name));
            return rect;
        };
        targets[Target::Board] = part("Board", {1000, 420}, {0, -200});
        targets[Target::Action] = part("Roll", {400, 150}, {0, -700});
        targets[Target::PostRoll] = part("Tile9", {150, 180}, {240, -100});
        targets[Target::LateGameFirstTile] = part("Tile6", {150, 180}, {400, -300});
        targets[Target::LateGameSecondTile] = part("Tile3", {150, 180}, {-80, -300});
        targets[Target::StepTwelve] = part("Tile4", {150, 180}, {80, -300});
        targets[Target::Reroll] = part("Reroll", {300, 150}, {200, -700});
    }
    // Shows the overlay and waits until it is up. The setup callback stores the overlay and gives
    // it its services and highlight targets, so all of that is in place before Open() looks up the
    // coach mark below it. The returned pointer is what tests check with ASSERT_TRUE.
    TutorialOverlay* Open() {
        TestSupport::Await(host, host.system->ShowAsync(
                                     "tutorial-overlay",
                                     [&](ZAV::Runtime::Services::IUIElement& element) {
                                         overlay = dynamic_cast<TutorialOverlay*>(&element);
                                         overlay->SetServices(host.bus, player, MatchOverlayTest::Borrowed(host));
                                         for (auto& [target, rect] : targets) overlay->SetHighlightTarget(target, rect);
                                     },
                                     true));
        coach = overlay->GetTransform().Find("Coach")->GetGameObject().GetComponent<Coach>();
        return overlay;
    }
    // Resolves a path below the coach mark's content, and an empty path gives the content object
    // itself. The result of Find is dereferenced at once, so the path has to exist in the
    // template.
    Engine::GameObject* Part(const std::string& path) {
        return &overlay->GetTransform().Find(path.empty() ? "Coach/Content" : "Coach/Content/" + path)->GetGameObject();
    }
    Engine::Button* ButtonAt(const std::string& path) { return Part(path)->GetComponent<Engine::Button>(); }
    // Sends a tap through the UI at the part. A true result does not mean a step reacted: at step
    // 13 the tap on HighlightButton2 returns true, yet the step stays where it is.
    bool TapPart(const std::string& path) { return host.Ui().Tap(*Part(path)); }

    TestSupport::UIFrameworkHost host;
    TutorialEvents events;
    std::shared_ptr<ZAV::SaveSystem::MOXPlayerDataData> player =
        TestSupport::Loaded<ZAV::SaveSystem::MOXPlayerDataData>();
    std::map<Target, Engine::RectTransform*> targets;
    TutorialOverlay* overlay = nullptr;
    Coach* coach = nullptr;
};

// --- the coach mark -----------------------------------------------------------------------------------

using CoachMark = TutorialHost;

// Each row feeds a list of states to SetClickableState and compares five buttons in a fixed order.
// HighlightArea turns on the first copy but not copies 2 and 3, and an empty list leaves
// everything off.
TEST_F(CoachMark, ClickableStatesMakeExactlyTheirAreasTappable) {
    ASSERT_TRUE(Open());
    using S = Coach::ClickableState;
    struct Case {
        std::vector<S> states;
        // background, popup body, highlight copies 1 to 3
        std::vector<bool> tappable;
    };
    const Case cases[] = {
        {{S::All}, {true, true, true, true, true}},
        {{S::All, S::None}, {true, true, true, true, true}},
        {{S::None, S::All, S::HighlightArea}, {true, true, true, true, true}},  // the walk ends at All
        {{S::HighlightArea}, {false, false, true, false, false}},
        {{S::PopupBg, S::Background}, {true, true, false, false, false}},
        {{}, {false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        // Without this reset a row expecting false could pass just because the button was still
        // off from the row before. Starting from on, every false has to come from the list under
        // test.
        coach->SetClickableState({S::All});  // start from everything on
        // All three copies get a target in every row, so the rows differ in nothing but their
        // state list.
        coach->Init()
            .Highlight(nullptr, targets[Target::PostRoll], 1)
            .Highlight2(nullptr, targets[Target::Board], 1)
            .Highlight3(nullptr, targets[Target::Reroll], 1)
            .SetClickableState(c.states);
        // The paths must stay in the order of the columns in Case::tappable, as the two vectors
        // are compared position by position.
        std::vector<bool> tappable;
        for (const char* path : {"Background", "Popup", "HighlightButton1", "HighlightButton2", "HighlightButton3"})
            tappable.push_back(ButtonAt(path)->Interactable());
        // The pointer difference is the row's index, so "case 2" is the None, All, HighlightArea
        // row.
        EXPECT_EQ(tappable, c.tappable) << "case " << (&c - cases);
    }
}

// A quick double tap, or a tap on a step still popping in, must not run a step nobody has read.
TEST_F(CoachMark, AStepTakesOneTapAndOnlyOnceItIsFullyShown) {
    ASSERT_TRUE(Open());
    int first = 0, second = 0;
    // Starts the second step from inside the first one's click callback, as a script does when it
    // moves on. The new step therefore begins while the old one's report is still running.
    auto showSecond = [&] {
        coach->Init()
            .SetClickableState({Coach::ClickableState::All})
            .SetClickCallback([&] { ++second; })
            .SetObjectActivation({Coach::ObjectActivationOptions::PopUp, Coach::ObjectActivationOptions::Bg});
        coach->StartTutorial();
    };
    coach->Init()
        .SetClickableState({Coach::ClickableState::All})
        .SetClickCallback([&] {
            ++first;
            showSecond();
        })
        .SetObjectActivation({Coach::ObjectActivationOptions::PopUp, Coach::ObjectActivationOptions::Bg});
    coach->StartTutorial();
    // The clock from here: a tap at 0.1 s must be dropped, with the count still 0 at 0.2 s. The
    // next tap comes at 0.4 s, when the popup is fully shown, and that one counts.
    host.StepSeconds(0.1);
    ASSERT_TRUE(TapPart("Background"));
    host.StepSeconds(0.1);
    EXPECT_EQ(first, 0) << "the popup is still popping in";
    host.StepSeconds(0.2);

    ASSERT_TRUE(TapPart("Background")) << "the coach mark's own dim takes the tap";
    EXPECT_EQ(first, 0) << "reported one scheduled call later, never inside the tap";
    // Both clicks fall before the scheduled report, so the count must end at 1. A report queued
    // for each click would give 2, or hand the second click to the step that has just opened.
    coach->ButtonClick();  // a second tap before the report
    host.StepSeconds(0.1);
    EXPECT_EQ(first, 1);
    ASSERT_TRUE(TapPart("Background")) << "a tap 0.1 s after the first, on the next step popping in";
    host.StepSeconds(0.1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(overlay->IsVisible()) << "the overlay's own backdrop never saw the taps";

    // The second step opened during the step that delivered the first report. After the 0.1 s
    // above and these 0.3 s it has been up for at least 0.4 s, so its tap is now taken.
    host.StepSeconds(0.3);
    ASSERT_TRUE(TapPart("Background"));
    host.StepSeconds(0.1);
    EXPECT_EQ(second, 1);
}

TEST_F(CoachMark, TheHandKeepsItsTurnUntilTheNextTurnAndItsMirrorUntilLeftRightOrReset) {
    ASSERT_TRUE(Open());
    auto& hand = Part("Hand")->GetTransform();
    // Pointing Up first gives the hand an earlier state, so the checks after Left see the result
    // of two calls in a row and not of a fresh hand.
    coach->Init().PointTo(targets[Target::PostRoll], Coach::PointDirection::Up);
    coach->PointTo(targets[Target::PostRoll], Coach::PointDirection::Left);
    // remainder folds the angle into -180 to 180, so a hand reported at 270 degrees compares as
    // -90: 270 - 360 = -90.
    EXPECT_NEAR(std::remainder(hand.LocalEulerAngles().z, 360.f), -90.f, 0.01f);
    EXPECT_EQ(hand.LocalScale().x, 1.f);
    EXPECT_NEAR(hand.Position().x, targets[Target::PostRoll]->Position().x, 0.01f);
    EXPECT_NEAR(hand.Position().y, targets[Target::PostRoll]->Position().y, 0.01f);
    coach->PointTo(targets[Target::Board], Coach::PointDirection::Right);
    EXPECT_EQ(hand.LocalScale().x, -1.f);
    // Init() alone has to undo the mirror left by Right. Otherwise the next step's hand would
    // start out flipped.
    coach->Init();
    EXPECT_EQ(hand.LocalScale().x, 1.f);
}

TEST_F(CoachMark, AnUnknownPopupPositionKeepsThePopupAtTheTop) {
    ASSERT_TRUE(Open());
    auto& popup = Part("Popup")->GetTransform();
    const auto top = Part("PopupTop")->GetTransform().Position();
    // Moving the popup to the bottom first gives the second check its meaning: a popup that
    // ignored the unknown value and stayed put would still be at PopupBottom and fail.
    coach->Init().SetPopupPosition(Coach::PopupPos::Bottom);
    EXPECT_NEAR(popup.Position().y, Part("PopupBottom")->GetTransform().Position().y, 0.01f);
    // 7 is cast in to reach the branch for a value that is none of the positions used here.
    coach->Init().SetPopupPosition(static_cast<Coach::PopupPos>(7));
    EXPECT_NEAR(popup.Position().y, top.y, 0.01f);
}

// Covers the delayed switch-off twice: once left to run out, and once with a new step starting
// inside the delay.
TEST_F(CoachMark, FinishingSwitchesOffAfterTheFadeUnlessANewStepBeginsFirst) {
    ASSERT_TRUE(Open());
    auto* content = Part("");
    auto step = [&] {
        coach->Init().SetObjectActivation({Coach::ObjectActivationOptions::PopUp, Coach::ObjectActivationOptions::Bg});
        coach->StartTutorial();
    };
    step();
    host.StepSeconds(0.4);
    coach->FinishTutorial();
    // The content must still be active 0.05 s after finishing and inactive by 0.15 s, so the delay
    // has to end between those two points.
    host.StepSeconds(0.05);
    EXPECT_TRUE(content->ActiveSelf());
    host.StepSeconds(0.1);
    EXPECT_FALSE(content->ActiveSelf());

    step();
    host.StepSeconds(0.4);
    coach->FinishTutorial();
    host.StepSeconds(0.05);
    // This step starts 0.05 s after the finish, while the old switch-off is still pending. The
    // check comes 0.35 s after that finish, well past the delay, so a switch-off that was not
    // cancelled would have hidden the new step.
    step();
    host.StepSeconds(0.3);
    EXPECT_TRUE(content->ActiveSelf());
    EXPECT_TRUE(Part("Popup")->ActiveSelf());
    EXPECT_TRUE(Part("Background")->ActiveSelf());
}

TEST_F(CoachMark, TheTemplateFindsItsTargetsOnTheInGameScreen) {
    TestSupport::Await(host, host.system->ShowAsync("in-game"));
    TestSupport::Await(host,
                       host.system->ShowAsync("tutorial-overlay", [&](ZAV::Runtime::Services::IUIElement& element) {
                           overlay = dynamic_cast<TutorialOverlay*>(&element);
                           overlay->SetServices(host.bus, player, MatchOverlayTest::Borrowed(host));
                       }));
    coach = overlay->GetTransform().Find("Coach")->GetGameObject().GetComponent<Coach>();
    // Capturing starts before the sequence does, so a warning raised at any step is kept until the
    // check at the end.
    Engine::LogCapture log;
    auto run = overlay->RunSequenceAsync();
    host.StepSeconds(0.35);
    ASSERT_TRUE(TapPart("Background"));
    host.StepSeconds(0.35);
    ASSERT_EQ(overlay->ShownStep(), 2);
    auto* screenBoard = host.Ui().Find("PlayerBoard")->GetComponent<Engine::RectTransform>();
    auto* copy = Part("Highlight1")->GetComponent<Engine::RectTransform>();
    EXPECT_NEAR(copy->Position().x, screenBoard->Position().x, 0.01f);
    EXPECT_NEAR(copy->Position().y, screenBoard->Position().y, 0.01f);
    EXPECT_EQ(copy->SizeDelta().x, 1000.f);
    EXPECT_EQ(Part("Highlight1")->GetComponent<Engine::Image>()->GetSprite()->Name(), "board");
    ASSERT_TRUE(TapPart("Background"));
    host.StepSeconds(0.35);
    ASSERT_EQ(overlay->ShownStep(), 3);
    EXPECT_TRUE(log.ContainsSubstring(Engine::LogKind::Warning, "'RollButton' is not on the in-game screen"));
}

// --- the tutorial overlay -----------------------------------------------------------------------------

class Tutorial : public TutorialHost {
protected:
    // Every action records its step and takes a moment, as the driver's do.
    void ConfigureActions(std::function<Engine::Task<>(int)> act = {}) {
        // The action built here is called long after ConfigureActions has returned, so it holds
        // step and act by value. It notes its step before calling act, so an action that fails
        // later is still listed in ran.
        auto make = [&, act](int step) -> ITutorialOverlay::GameplayAction {
            return [this, step, act]() -> Engine::Task<> {
                ran.push_back(step);
                if (act) return act(step);
                return Engine::Delay(0.2);
            };
        };
        // These are the steps with an action: 3, 5, 7 to 10, 12 and 13. IsActionStep() has to name
        // the same ones, since Advance() picks what to tap from it.
        overlay->ConfigureStepThreeGameplayAction(make(3));
        overlay->ConfigureStepFiveGameplayAction(make(5));
        overlay->ConfigureStepSevenGameplayAction(make(7));
        overlay->ConfigureStepEightGameplayAction(make(8));
        overlay->ConfigureStepNineGameplayAction(make(9));
        overlay->ConfigureStepTenGameplayAction(make(10));
        overlay->ConfigureStepTwelveGameplayAction(make(12));
        overlay->ConfigureStepThirteenGameplayAction(make(13));
    }
    // For steps 1 to 13 this is true for 3, 5, 7, 8, 9, 10, 12 and 13. Step 11 falls between the
    // two ranges and is a plain step that takes its tap on the dim.
    static bool IsActionStep(int step) { return step == 3 || step == 5 || (step >= 7 && step <= 10) || step >= 12; }
    // Taps where the shown step takes its tap and waits until the overlay has moved on.
    void Advance() {
        // A failed ASSERT in here leaves Advance() but not the test that called it. Loops around
        // Advance() therefore need a limit of their own.
        const int step = overlay->ShownStep();
        ASSERT_NE(step, 0);
        host.StepSeconds(0.35);  // the popup's pop-in
        ASSERT_TRUE(TapPart(IsActionStep(step) ? "HighlightButton1" : "Background")) << "step " << step;
        // Past the step's action too: the next step is shown, or the overlay stays hidden after it.
        host.Ui().StepUntil(
            [&] {
                // A changed step is not enough, because ShownStep() reads 0 while an action runs.
                // After step 3 it goes 3, 0, 4, and the 0 is skipped as the overlay is still
                // transitioning. After step 12 it stays 0 with no transition, and that ends the
                // wait.
                return overlay->ShownStep() != step &&
                       (overlay->ShownStep() != 0 || !overlay->IsTransitioningBetweenSteps());
            },
            3.0);
    }
    // Steps whose action was called, in the order of the calls.
    std::vector<int> ran;
};

TEST_F(Tutorial, TheScriptRunsFromStepOneToThirteenAndCompletesOnce) {
    ASSERT_TRUE(Open());
    ConfigureActions();
    auto run = overlay->RunSequenceAsync();
    // The second call comes while the first is running and has to join it. That shows in a single
    // "started" event and in both tasks being complete at the end.
    auto joined = overlay->RunSequenceAsync();
    std::vector<int> shown;
    std::vector<std::string> texts;
    // The limit of 20 ends the loop if a step gets stuck, as a failed Advance() returns without
    // moving on.
    while (overlay->ShownStep() != 0 && shown.size() < 20) {
        shown.push_back(overlay->ShownStep());
        texts.push_back(overlay->GetTransform()
                            .Find("Coach/Content/Popup/Explanation")
                            ->GetGameObject()
                            .GetComponent<Engine::Text>()
                            ->GetText());
        Advance();
    }
    // Step 6 is not shown, and step 13 is missing because it waits for
    // ShowRerollTutorialStepAsync().
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(texts.front(), TutorialOverlay::StepOneText);
    EXPECT_EQ(texts.back(), TutorialOverlay::StepTwelveText);
    EXPECT_EQ(ran, (std::vector<int>{3, 5, 7, 8, 9, 10, 12}));
    // Free play: hidden by its own hide, still counted as shown by the UI system, still running.
    EXPECT_FALSE(overlay->IsVisible());
    EXPECT_FALSE(run.IsCompleted());

    // The sequence is still pending after step 12, and this call brings up step 13 within the same
    // run. It is not awaited, hence the wait for the step to appear.
    overlay->ShowRerollTutorialStepAsync().Forget();
    host.Ui().StepUntil([&] { return overlay->ShownStep() == 13; }, 2.0);
    ASSERT_EQ(overlay->ShownStep(), 13);
    host.StepSeconds(0.35);
    // Step 13 lights two parts. The tap on the second has to reach it and change nothing, and
    // Advance() then moves on through the first.
    EXPECT_TRUE(TapPart("HighlightButton2")) << "the board's copy is shown";
    host.StepSeconds(0.3);
    EXPECT_EQ(overlay->ShownStep(), 13) << "and takes no tap";
    Advance();
    host.Ui().StepUntil([&] { return run.IsCompleted(); }, 3.0);
    EXPECT_TRUE(run.IsCompleted());
    EXPECT_TRUE(joined.IsCompleted());
    EXPECT_EQ(ran.back(), 13);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"started", "completed"}));
    EXPECT_TRUE(player->GetTutorialSeen());

    overlay->ShowRerollTutorialStepAsync().Forget();
    host.StepSeconds(0.5);
    EXPECT_EQ(overlay->ShownStep(), 0) << "nothing to show once it has completed";
}

// The same HideAsync call is made twice with opposite results. While step 3's action runs it
// raises no event and step 4 still appears, but with step 4 on show it ends the run and raises
// "left".
TEST_F(Tutorial, HidingItFromOutsideAtAStepLeavesButDuringAnActionRaisesNothing) {
    ASSERT_TRUE(Open());
    ConfigureActions();
    auto run = overlay->RunSequenceAsync();
    Advance();  // 1 -> 2
    Advance();  // 2 -> 3
    host.StepSeconds(0.35);
    ASSERT_TRUE(TapPart("HighlightButton1"));  // step 3's action runs (0.2 s)
    // A tap is reported one scheduled call later, so without this step the hide would arrive
    // before the action had begun.
    host.Step();
    TestSupport::Await(host, host.system->HideAsync("tutorial-overlay", false));
    host.Ui().StepUntil([&] { return overlay->ShownStep() == 4; }, 2.0);
    EXPECT_EQ(overlay->ShownStep(), 4) << "the next step still comes";
    EXPECT_EQ(events.lines, std::vector<std::string>{"started"});

    TestSupport::Await(host, host.system->HideAsync("tutorial-overlay", false));
    EXPECT_TRUE(run.IsCompleted());
    EXPECT_EQ(events.lines, (std::vector<std::string>{"started", "left"}));
    // Leaving must not mark the tutorial as seen. Completing it does.
    EXPECT_FALSE(player->GetTutorialSeen());
    overlay->ShowRerollTutorialStepAsync().Forget();
    host.StepSeconds(0.5);
    EXPECT_EQ(overlay->ShownStep(), 0);
}

TEST_F(Tutorial, ATapOnItsBackdropNeverClosesIt) {
    ASSERT_TRUE(Open());
    ConfigureActions();
    host.Step();
    host.Ui().TapAt({5, 5});  // no coach mark yet: the tap lands on the overlay itself
    host.StepSeconds(0.3);
    ASSERT_TRUE(overlay->IsVisible());
    auto run = overlay->RunSequenceAsync();
    Advance();  // 1 -> 2
    Advance();  // 2 -> 3, an action step: the dim takes no tap
    host.StepSeconds(0.35);
    // The dim takes no tap on an action step, so this one gets past it. Had it landed on the lit
    // copy instead, step 3's action would have run and ran would not be empty.
    host.Ui().TapAt({5, 5});
    host.StepSeconds(0.3);
    EXPECT_TRUE(overlay->IsVisible());
    EXPECT_EQ(overlay->ShownStep(), 3);
    EXPECT_FALSE(run.IsCompleted());
    EXPECT_TRUE(ran.empty());
}

TEST_F(Tutorial, AFailingActionIsLoggedAndTheNextStepStillComes) {
    ASSERT_TRUE(Open());
    Engine::LogCapture log;
    // The throw comes after a wait, so the failure arrives through the awaited task and not from
    // the call that starts the action.
    ConfigureActions([](int step) -> Engine::Task<> {
        co_await Engine::Delay(0.1);
        if (step == 3 || step == 13) throw std::runtime_error("the dice fell off the table");
    });
    auto run = overlay->RunSequenceAsync();
    Advance();
    Advance();
    Advance();  // step 3's action fails
    host.Ui().StepUntil([&] { return overlay->ShownStep() != 0; }, 2.0);
    EXPECT_EQ(overlay->ShownStep(), 4);
    EXPECT_TRUE(overlay->IsVisible());
    EXPECT_FALSE(overlay->IsTransitioningBetweenSteps());
    EXPECT_TRUE(log.ContainsSubstring(Engine::LogKind::Error, "[TutorialOverlay] Step 3 failed: the dice fell"));

    // From step 4 this takes seven rounds (4, 5, 7, 8, 9, 10, 11) to reach 12. The limit of 20 and
    // the check for 0 stop it if a step fails to appear.
    for (int i = 0; i < 20 && overlay->ShownStep() != 12 && overlay->ShownStep() != 0; ++i) Advance();
    Advance();  // 12: stays hidden
    overlay->ShowRerollTutorialStepAsync().Forget();
    host.Ui().StepUntil([&] { return overlay->ShownStep() == 13; }, 2.0);
    Advance();  // 13's action fails: nothing left to show, so the tutorial ends as left
    host.Ui().StepUntil([&] { return run.IsCompleted(); }, 2.0);
    EXPECT_TRUE(run.IsCompleted());
    EXPECT_FALSE(overlay->IsTransitioningBetweenSteps());
    // Step 3's failure did not end the run, but step 13's does, as no step follows it. The run
    // closes with "left" and the seen flag stays false.
    EXPECT_EQ(events.lines, (std::vector<std::string>{"started", "left"}));
    EXPECT_FALSE(player->GetTutorialSeen());
}

}  // namespace
