/*
 * Plays the tutorial match from the first coach step to the end-of-match state, and the ways of
 * pausing, leaving and repeating it. The fixture marks the tutorial as unseen before entry, the
 * overlay fake shows numbered steps, and tapping the highlight makes the state play the scripted
 * move. After step 12 the player is free until the first bust, where step 13 gives a free reroll.
 * A recorder on the event bus counts clicks and tutorial events, so that a move reported twice is
 * noticed. Reloading the scene replaces the screen objects while the states and the record live
 * on.
 */
#include "InGameFixture.h"

#include "core/save/MOXSaveHelper.h"

#include <ostream>
#include <set>

namespace InGameTesting {
namespace {

// Button clicks and tutorial events as the analytics handlers would see them.
class EventRecorder : public IButtonClickedHandler,
                      public ITutorialStartedHandler,
                      public ITutorialLeftHandler,
                      public ITutorialCompletedHandler {
public:
    // The bus is handed this object itself, so the recorder has to stay alive for as long as these
    // events are raised.
    explicit EventRecorder(EventBus& bus) {
        bus.Subscribe<IButtonClickedHandler>(this);
        bus.Subscribe<ITutorialStartedHandler>(this);
        bus.Subscribe<ITutorialLeftHandler>(this);
        bus.Subscribe<ITutorialCompletedHandler>(this);
    }
    void OnButtonClicked(const std::string& buttonName, const std::string& screenName) override {
        // A press of Roll, for example, is stored as roll_button@in-game.
        events.push_back(buttonName + "@" + screenName);
    }
    void OnTutorialStarted() override { events.push_back("tutorial started"); }
    void OnTutorialLeft() override { events.push_back("tutorial left"); }
    void OnTutorialCompleted() override { events.push_back("tutorial completed"); }

    long Count(const std::string& event) const { return std::count(events.begin(), events.end(), event); }
    std::vector<std::string> events;
};

class InGameTutorialTest : public InGameFixture {
public:
    void SetUp() override {
        InGameFixture::SetUp();
        // Has to be set before Enter, as the state picks the kind of match when it is entered.
        player->SetTutorialSeen(false);
        // Needs the bus, so it comes after the base SetUp. It outlives scene reloads, and its
        // counts run on across matches within a test.
        recorder = std::make_unique<EventRecorder>(*bus);
    }

    // Enters the first match and plays matchmaking until the coach shows step 1.
    void StartTutorial() {
        Enter();
        // Both conditions are needed: the coach has to be up and the table has to be ready for the
        // first roll.
        ASSERT_TRUE(StepUntil([&] { return tutorial->shownStep == 1 && PhaseIs(ETurnPhase::WaitingForRoll); }, 10.0));
    }

    // Taps the step shown and lets its action play out until the next step (or nothing) is shown.
    void Tap(int expectedStep) {
        // Catches a script that is out of step before the wrong action is triggered.
        ASSERT_EQ(tutorial->shownStep, expectedStep);
        ASSERT_TRUE(tutorial->TapHighlight());
        // A scripted roll hides the coach while the dice turn, so the wait ends at the next step
        // or when the rolling is over. The half second after it lets a tile's flight finish and
        // the next step appear.
        ASSERT_TRUE(StepUntil([&] { return tutorial->shownStep != 0 || !PhaseIs(ETurnPhase::Rolling); }, 3.0));
        Step(0.5);
    }

    // Callers go from 5 straight to 7, because 7 is the step the coach shows after 5.
    void PlaySteps(std::initializer_list<int> steps) {
        for (int step : steps) {
            Tap(step);
            // An ASSERT in Tap ends Tap alone; without this check the remaining steps would run on
            // and bury the first failure.
            if (HasFatalFailure()) return;
        }
    }

    std::vector<int32_t> ShutValues(const MOXPlayerState& side) const {
        std::vector<int32_t> values;
        for (int32_t i = 0; i < 12; ++i) {
            if (!side.OpenTiles[static_cast<size_t>(i)]) values.push_back(i + 1);
        }
        return values;
    }

    // Free play: rolls and shuts the highest tile the screen accepts until a roll cannot be made.
    void PlayFreelyUntilBust() {
        // Every roll that can be made shuts at least one of twelve tiles, so a bust comes long
        // before 40. The limit just keeps a broken flow from looping forever.
        for (int roll = 0; roll < 40; ++roll) {
            ASSERT_TRUE(PhaseIs(ETurnPhase::WaitingForRoll)) << ToString(Model().Phase);
            screen->PressRoll();
            ASSERT_TRUE(StepUntil([&] { return !PhaseIs(ETurnPhase::Rolling); }, 3.0));
            EXPECT_FALSE(screen->dice1 == 6 && screen->dice2 == 6) << "free play never rolls a double six";
            // A roll that does not lead to tile selection is the bust.
            if (!PhaseIs(ETurnPhase::WaitingForTileSelection)) break;
            while (PhaseIs(ETurnPhase::WaitingForTileSelection)) ShutFirstAcceptedTile();
        }
        ASSERT_TRUE(StepUntil([&] { return PhaseIs(ETurnPhase::WaitingForBustedDecision); }, 3.0));
    }

    // The value of the player's highest open tile of value 2 or more, 0 when there is none.
    int32_t HighestOpenTileOfTwoOrMore() const {
        // Stops at index 1, tile 2, because two dice cannot make 1.
        for (int32_t i = 11; i >= 1; --i) {
            if (Model().Player().OpenTiles[static_cast<size_t>(i)]) return i + 1;
        }
        return 0;
    }

    // Taking the highest tile cannot run into a dead end, because the state refuses a tile whose
    // remainder could not be covered: with 2 left, tile 1 is not accepted.
    void ShutFirstAcceptedTile() {
        for (int32_t i = 11; i >= 0; --i) {
            if (inGame->CanHandleTileToggle(i)) {
                ASSERT_TRUE(screen->TapTile(i));
                return;
            }
        }
        FAIL() << "no tile accepted in tile selection";
    }

    // The in-game scene is left and loaded again: every scene object is new, the states stay.
    void ReloadScene() {
        // A test may have left the state already; leaving twice is avoided.
        if (fsm->CurrentState() != elsewhere.get()) Leave();
        // Lets what is still running on the old objects end before they are replaced.
        Step(3.0);
        // The old entries go first, so that the new objects can be registered under the same
        // names.
        for (const char* id : {"in-game", "matchmake", "tutorial-overlay", "quit"}) ui->Destroy(id);
        screen = std::make_shared<FakeInGameScreen>(bus);
        matchmake = std::make_shared<TestSupport::FakeMatchmakeOverlay>();
        tutorial = std::make_shared<TestSupport::FakeTutorialOverlay>(bus, player);
        quit = std::make_shared<TestSupport::FakeQuitPopup>();
        ui->Register("in-game", screen, Kind::Screen);
        ui->Register("matchmake", matchmake);
        ui->Register("tutorial-overlay", tutorial);
        ui->Register("quit", quit, Kind::Popup);
    }

    std::unique_ptr<EventRecorder> recorder;
};

// Follows the whole match: three scripted rolls, free play to a bust, the free reroll, free play
// again and the computer's fixed turn.
TEST_F(InGameTutorialTest, TheFirstMatchPlaysTheScriptStepByStep) {
    record->SetSaveStateType(1);  // a paused match that the tutorial replaces
    StartTutorial();
    EXPECT_FALSE(repository->HasSavedGame());
    // The order roll is fixed at 6 against 4, which makes the player begin and the script's first
    // step possible.
    EXPECT_EQ(matchmake->forced, (std::optional<std::pair<int32_t, int32_t>>{{6, 4}}));
    EXPECT_EQ(Model().FirstPlayerIndex, 0);
    EXPECT_EQ(Model().TotalRounds, 1);
    EXPECT_EQ(screen->totalRounds, 1);
    EXPECT_EQ(recorder->events, std::vector<std::string>{"tutorial started"});

    PlaySteps({1, 2, 3});
    EXPECT_EQ(std::pair(screen->dice1, screen->dice2), std::pair(5, 4));
    EXPECT_EQ(Model().RemainingDiceValue, 9);
    PlaySteps({4, 5});
    EXPECT_EQ(ShutValues(Model().Player()), std::vector<int32_t>{9});
    EXPECT_TRUE(PhaseIs(ETurnPhase::WaitingForRoll));
    PlaySteps({7, 8});
    // The second roll is 9 again, and step 8 has shut tile 6, so 3 is left for step 9.
    EXPECT_EQ(Model().RemainingDiceValue, 3);
    PlaySteps({9, 10, 11, 12});
    EXPECT_EQ(ShutValues(Model().Player()), (std::vector<int32_t>{3, 4, 6, 9}));
    // Three rolls of 9, 9 and 4, covered by tile 9, tiles 6 and 3, and tile 4.
    EXPECT_EQ(Model().Player().GetPendingRoundScore(), 22);
    EXPECT_EQ(tutorial->shownStep, 0) << "the coach stays hidden for free play";
    EXPECT_EQ(recorder->Count("roll_button@in-game"), 3) << "one click per scripted roll";

    PlayFreelyUntilBust();
    ASSERT_FALSE(HasFatalFailure());
    // The three clicks of the scripted rolls are taken off, leaving those of free play.
    const long freeRolls = recorder->Count("roll_button@in-game") - 3;
    EXPECT_EQ(screen->rolls, 3 + freeRolls) << "a tap on Roll reports its own click, and only that one";
    EXPECT_EQ(tutorial->shownStep, 13);
    EXPECT_TRUE(screen->rerollFree);

    // The scripted reroll makes the highest open tile by itself.
    const int32_t highest = HighestOpenTileOfTwoOrMore();
    // The reroll needs an open tile that two dice can make, so the rest of the test depends on
    // this.
    ASSERT_GE(highest, 2);
    Tap(13);
    EXPECT_EQ(recorder->Count("reroll_button@in-game"), 1);
    EXPECT_EQ(screen->dice1 + screen->dice2, highest);
    EXPECT_TRUE(PhaseIs(ETurnPhase::WaitingForTileSelection));
    // The tutorial counts as completed once the reroll is made, before the player has covered it.
    EXPECT_TRUE(tutorial->completed);
    EXPECT_TRUE(player->GetTutorialSeen());
    EXPECT_EQ(recorder->Count("tutorial completed"), 1);

    // The dice add up to exactly this tile, so it covers the roll alone.
    ASSERT_TRUE(inGame->CanHandleTileToggle(highest - 1));
    while (PhaseIs(ETurnPhase::WaitingForTileSelection)) ShutFirstAcceptedTile();
    if (PhaseIs(ETurnPhase::WaitingForRoll)) PlayFreelyUntilBust();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(screen->rerollFree) << "the free reroll was the scripted one";
    // Read before scoring, because the pending points belong to the round and the match ends right
    // after it.
    const int32_t playerPoints = Model().Player().GetPendingRoundScore();
    screen->PressScore();

    // The computer's scripted turn: one tile per pause, 7, 5, 9, 4, 3, and no bust.
    ASSERT_TRUE(StepUntil([&] { return fsm->CurrentState() == endGame.get(); }, 30.0));
    std::vector<std::string> computerFlights;
    // Both sides' flights are in one list; the first letter tells them apart.
    for (const auto& flight : screen->flights) {
        if (flight[0] == 'O') computerFlights.push_back(flight);
    }
    EXPECT_EQ(computerFlights, (std::vector<std::string>{"O7", "O5", "O9", "O4", "O3"}));
    // 7 + 5 + 9 + 4 + 3.
    EXPECT_EQ(session->GetLastSessionOpponentScore(), 28);
    EXPECT_EQ(session->GetLastSessionScore(), playerPoints);
    EXPECT_EQ(screen->bustedEffects, 2) << "the player's two busts only";
    EXPECT_TRUE(screen->hints.empty()) << "no hint in the tutorial match";
}

// The table is the coach's from its fly-in until free play, and again from the free play's bust until the
// reroll step has been taken: a tap on the table in between would act past the script.
TEST_F(InGameTutorialTest, TheTableTakesNoTapsWhileTheCoachLeads) {
    StartTutorial();
    EXPECT_TRUE(screen->inputHeld);
    // The table stays held even though the phase is one in which the player could normally act.
    PlaySteps({1, 2, 3, 4, 5, 7, 8, 9, 10, 11});
    EXPECT_TRUE(screen->inputHeld);
    Tap(12);
    EXPECT_FALSE(screen->inputHeld) << "free play";
    PlayFreelyUntilBust();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(screen->inputHeld) << "until the reroll step";
    // The press arrives during the decision phase and would end the turn if the hold did not stop
    // it.
    screen->PressScore();
    EXPECT_TRUE(PhaseIs(ETurnPhase::WaitingForBustedDecision));
    ASSERT_TRUE(StepUntil([&] { return tutorial->shownStep == 13; }, 3.0));
    Tap(13);
    // The hold ends after the reroll has been taken, not with the tap itself, hence the wait.
    ASSERT_TRUE(StepUntil([&] { return !screen->inputHeld; }, 3.0));
    EXPECT_TRUE(tutorial->completed);
}

// Asks the script for dice directly, without a match. In these rows the first die is as high as
// the total allows: 7 gives 6 and 1, 5 gives 4 and 1.
TEST_F(InGameTutorialTest, TheScriptedRerollMakesTheHighestOpenTile) {
    struct Case {
        const char* board;
        std::vector<int32_t> open;
        bool made;
        std::pair<int32_t, int32_t> dice;
    };
    const std::vector<Case> cases = {
        {"12, 11 and 10 open", {10, 11, 12}, true, {6, 6}},
        {"7 the highest of value 2 or more", {1, 2, 7}, true, {6, 1}},
        {"5 the highest", {5}, true, {4, 1}},
        {"2 the highest", {1, 2}, true, {1, 1}},
        {"only tile 1", {1}, false, {0, 0}},
        {"nothing open", {}, false, {0, 0}},
    };
    for (const auto& c : cases) {
        std::array<bool, 12> board{};
        for (int32_t value : c.open) board[static_cast<size_t>(value - 1)] = true;
        // Neither -1 nor a leftover can pass for a result, so the cases that fail also prove that
        // both dice are set to 0.
        int32_t dice1 = -1, dice2 = -1;
        EXPECT_EQ(InGameTutorialScript::TryGetBestTutorialRerollDice(board, dice1, dice2), c.made) << c.board;
        EXPECT_EQ(std::pair(dice1, dice2), c.dice) << c.board;
    }
    // The nearest totals on either side of 2 to 12, the range of two dice.
    for (int32_t total : {1, 13}) {
        int32_t dice1 = -1, dice2 = -1;
        EXPECT_FALSE(InGameTutorialScript::TryGetBestDicePairForTotal(total, dice1, dice2)) << total;
    }
}

// Draws from a state that is never entered, since the roll needs no match.
TEST_F(InGameTutorialTest, FreePlayRollsAreNeverADoubleSix) {
    inGame = std::make_shared<InGameState>();
    // A fixed seed makes the 5000 draws the same in every run, so the test cannot fail by chance.
    inGame->SetRandomFactory([] { return std::make_unique<Engine::Random>(99); });
    std::set<std::pair<int32_t, int32_t>> seen;
    for (int i = 0; i < 5000; ++i) seen.insert(inGame->Tutorial().GetTutorialFreePlayRoll());
    // Order counts: 3 and 4 is another pair than 4 and 3. Of the 36 ordered pairs just the double
    // six is missing.
    EXPECT_EQ(seen.size(), 35u) << "every other pair comes up";
    EXPECT_FALSE(seen.count({6, 6}));
    inGame.reset();
}

// Leaves the script in the middle of a roll, with tiles 9 and 6 shut and 3 still to cover, and
// expects the next entry to start from an empty board.
TEST_F(InGameTutorialTest, ATutorialPausedAfterStepEightStartsAfreshAtTheNextEntry) {
    StartTutorial();
    PlaySteps({1, 2, 3, 4, 5, 7, 8});
    ASSERT_TRUE(pause->model);
    MOXSaveHelper::WriteToSaveData(*pause->model, *record);  // what the pause handler writes
    // Shows that the save really holds the half-covered roll, so the fresh start below is not due
    // to an empty record.
    EXPECT_EQ(record->GetRemainingDiceValue(), 3);
    EXPECT_TRUE(repository->HasSavedGame());

    ReloadScene();
    StartTutorial();
    EXPECT_FALSE(repository->HasSavedGame()) << "the tutorial match is never resumed; its save is cleared";
    EXPECT_EQ(Model().TotalRounds, 1);
    // The shut tiles 9 and 6 of the saved match must not come back.
    EXPECT_TRUE(ShutValues(Model().Player()).empty());
    EXPECT_EQ(matchmake->forced, (std::optional<std::pair<int32_t, int32_t>>{{6, 4}}));
    PlaySteps({1, 2, 3});
    EXPECT_EQ(Model().RemainingDiceValue, 9);
}

// Step 13 marks the tutorial as seen, and from then on the save is treated like that of any other
// match.
TEST_F(InGameTutorialTest, ATutorialMatchPausedAfterItsLastStepResumesAsANormalMatch) {
    StartTutorial();
    PlaySteps({1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12});
    PlayFreelyUntilBust();
    ASSERT_FALSE(HasFatalFailure());
    Tap(13);
    ASSERT_TRUE(player->GetTutorialSeen());
    ASSERT_TRUE(PhaseIs(ETurnPhase::WaitingForTileSelection));
    MOXSaveHelper::WriteToSaveData(*pause->model, *record);

    ReloadScene();
    Enter();
    Step(0.5);
    // The overlay was replaced on reload, so its count covers this entry alone.
    EXPECT_EQ(matchmake->sequences, 0) << "resumed, not started anew";
    EXPECT_EQ(Model().TotalRounds, 3) << "the record keeps no round count";
    EXPECT_TRUE(PhaseIs(ETurnPhase::WaitingForTileSelection));
    EXPECT_EQ(tutorial->shownStep, 0);
    while (PhaseIs(ETurnPhase::WaitingForTileSelection)) ShutFirstAcceptedTile();
    // Just past the five-second hint delay, which the tutorial match would have let go by without
    // a pulse.
    Step(5.1);
    EXPECT_FALSE(screen->hints.empty()) << "a normal match hints again";
}

TEST_F(InGameTutorialTest, LeavingDuringAForcedRollMarksTheTutorialSeenAndTheNextMatchDoesNotHang) {
    StartTutorial();
    PlaySteps({1, 2});
    // Tapped directly, because Tap would wait until the roll is over and the moment would be gone.
    ASSERT_TRUE(tutorial->TapHighlight());  // step 3: the scripted roll starts animating
    ASSERT_TRUE(PhaseIs(ETurnPhase::Rolling));
    ASSERT_TRUE(screen->inputHeld) << "the script plays: the table takes no taps";
    ASSERT_TRUE(ui->HandleBackAsync().GetResult());  // the device's Back asks
    quit->Confirm();
    EXPECT_TRUE(player->GetTutorialSeen());
    EXPECT_EQ(recorder->Count("tutorial left"), 1);
    EXPECT_EQ(navigator->loads.size(), 1u);
    // The save goes as well, so the next entry cannot pick up the abandoned match.
    EXPECT_EQ(pause->savedClears, 1);
    Leave();  // the main menu comes up
    // Long enough for the dice to come to rest, so a roll that was still being followed would have
    // changed the phase.
    Step(2.0);
    EXPECT_TRUE(PhaseIs(ETurnPhase::Rolling)) << "the scripted roll did not resolve after leaving";

    ReloadScene();
    // A stale scripted roll or a hold on input would keep this match from reaching the player's
    // roll.
    StartMatch(0);
    EXPECT_EQ(Model().TotalRounds, 3) << "a normal match";
    // During the script the state itself follows the roll; an ordinary match depends on the
    // completion event, which must not stay ignored.
    Roll({3, 4});
    EXPECT_TRUE(PhaseIs(ETurnPhase::WaitingForTileSelection)) << "the dice view's completion is heard again";
    Step(5.1);
    EXPECT_FALSE(screen->hints.empty()) << "hints are back outside the tutorial";
}

// Whichever way the tutorial match is quit, the tutorial is left once: by the overlay when its hide from
// outside counts as leaving, else by the quit itself.
struct TutorialQuitCase {
    // Becomes the last part of the test's name, so it must be unique among the cases.
    const char* name;
    std::function<void(InGameTutorialTest&)> reach;
};

// Keeps the report readable, as the function inside the case has no useful printed form.
void PrintTo(const TutorialQuitCase& c, std::ostream* os) {
    *os << c.name;
}

class InGameTutorialQuitTest : public InGameTutorialTest, public ::testing::WithParamInterface<TutorialQuitCase> {};

TEST_P(InGameTutorialQuitTest, QuittingTheTutorialMatchLeavesTheTutorialOnce) {
    StartTutorial();
    GetParam().reach(*this);
    ASSERT_FALSE(HasFatalFailure());
    // The table's back arrow once the table is the player's; while the coach leads, the device's Back.
    if (screen->inputHeld) {
        ASSERT_TRUE(ui->HandleBackAsync().GetResult());
    } else {
        screen->PressBack();
    }
    ASSERT_TRUE(quit->visible);
    quit->Confirm();
    EXPECT_TRUE(player->GetTutorialSeen());
    Leave();  // the main menu is up: the exit closes what is still shown
    Step(2.0);
    // Counted after both the confirmation and the exit, since either could report the leaving a
    // second time.
    EXPECT_EQ(recorder->Count("tutorial left"), 1);
    EXPECT_EQ(navigator->loads.size(), 1u);
}

// The stages differ in whether the coach is up, hidden for a roll, hidden for free play or
// finished, as this decides who reports the leaving.
INSTANTIATE_TEST_SUITE_P(EveryStage, InGameTutorialQuitTest,
                         ::testing::Values(TutorialQuitCase{"OnTheFirstStep", [](InGameTutorialTest&) {}},
                                           TutorialQuitCase{"DuringAScriptedRoll",
                                                            [](InGameTutorialTest& f) {
                                                                f.PlaySteps({1, 2});
                                                                // No time is stepped after the tap, so the quit
                                                                // falls into the rolling dice.
                                                                ASSERT_TRUE(f.tutorial->TapHighlight());
                                                                ASSERT_TRUE(f.PhaseIs(ETurnPhase::Rolling));
                                                            }},
                                           TutorialQuitCase{"InFreePlay",
                                                            [](InGameTutorialTest& f) {
                                                                f.PlaySteps({1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12});
                                                                ASSERT_EQ(f.tutorial->shownStep, 0);
                                                            }},
                                           TutorialQuitCase{"AfterTheTutorialCompleted",
                                                            [](InGameTutorialTest& f) {
                                                                f.PlaySteps({1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12});
                                                                f.PlayFreelyUntilBust();
                                                                // Called by its full name because the lambda is not
                                                                // a member of the fixture. It keeps step 13 from
                                                                // being tapped after a failed free play.
                                                                if (::testing::Test::HasFatalFailure()) return;
                                                                f.Tap(13);
                                                                // Even after completion, quitting the match is
                                                                // expected to report the tutorial as left once.
                                                                ASSERT_TRUE(f.tutorial->completed);
                                                            }}),
                         [](const ::testing::TestParamInfo<TutorialQuitCase>& info) {
                             return std::string(info.param.name);
                         });

// Tries to get ahead of the script during a flight, first by a tap on the screen and then by
// raising the event itself.
TEST_F(InGameTutorialTest, APlayerTapWhileAScriptedMoveAnimatesIsRefused) {
    StartTutorial();
    PlaySteps({1, 2, 3, 4, 5, 7});
    const int entries = PhaseEntries();
    ASSERT_TRUE(tutorial->TapHighlight());  // step 8: tile 6 is shut and its value flies
    ASSERT_TRUE(PhaseIs(ETurnPhase::WaitingForTileSelection));
    EXPECT_FALSE(screen->TapTile(2)) << "tile 3 would cover the rest, but the script is playing";
    // Goes past the screen's own check, so the state has to refuse it too.
    bus->NotifyTileToggled(2);
    Step(1.0);
    // Had the tile been taken, the roll would be covered and the next phase entered while the
    // script was still at work.
    EXPECT_EQ(PhaseEntries(), entries) << "no phase entered twice";
    EXPECT_EQ(tutorial->shownStep, 9);
    EXPECT_EQ(Model().RemainingDiceValue, 3);
    // Tile 3 has to stay open, because step 9 is the one to shut it.
    EXPECT_TRUE(Model().Player().OpenTiles[2]);

    // The rest of the script still fits the board, so the refused tap left no trace.
    PlaySteps({9, 10, 11, 12});
    EXPECT_EQ(ShutValues(Model().Player()), (std::vector<int32_t>{3, 4, 6, 9}));
}

TEST_F(InGameTutorialTest, TheStepActionsAndTheTileValidatorActOnNoStateThatIsGone) {
    StartTutorial();
    PlaySteps({1, 2});
    ASSERT_EQ(tutorial->shownStep, 3);
    // The overlay and the screen are scene objects: at shutdown they may outlive the state.
    fsm.reset();
    endGame.reset();
    inGame.reset();
    // The highlight still accepts the tap; the action behind it has to notice that its state is
    // gone and do nothing.
    ASSERT_TRUE(tutorial->TapHighlight());
    Step(2.0);
    EXPECT_EQ(screen->rolls, 0);
    EXPECT_EQ(recorder->Count("roll_button@in-game"), 0);
    // Tile 5 is open, so the refusal comes from the missing state and not from the board.
    EXPECT_FALSE(screen->TapTile(4));
}

// The tutorial left by hiding its overlay stays unseen: the next match from the end-of-match overlay is a
// tutorial match again, without the coach and the forced order roll.
TEST_F(InGameTutorialTest, ANewMatchWhileTheTutorialIsUnseenIsATutorialMatchWithoutTheCoach) {
    StartTutorial();
    // Hiding counts as leaving but does not mark the tutorial as seen, which is what makes the
    // next match a tutorial match again.
    ASSERT_TRUE(ui->HideAsync("tutorial-overlay", false).GetResult());  // the coach hidden from outside
    EXPECT_EQ(recorder->Count("tutorial left"), 1);
    ASSERT_FALSE(player->GetTutorialSeen());
    PlayFreelyUntilBust();
    ASSERT_FALSE(HasFatalFailure());
    screen->PressScore();
    ASSERT_TRUE(StepUntil([&] { return fsm->CurrentState() == endGame.get(); }, 30.0));
    // The screen is kept for the second match and its list grows, so the first match's flights
    // have to be skipped below.
    const size_t firstFlights = screen->flights.size();

    // With no forced order roll the overlay decides who begins, and the test needs the player to.
    matchmake->firstPlayerWithoutForce = 0;
    fsm->ChangeState<InGameState>();  // the overlay's new-game button
    ASSERT_TRUE(StepUntil([&] { return PhaseIs(ETurnPhase::WaitingForRoll); }, 10.0));
    // One for each of the two matches, as the overlay fake is the same.
    EXPECT_EQ(matchmake->sequences, 2);
    EXPECT_EQ(matchmake->forced, std::nullopt) << "no forced order roll";
    EXPECT_EQ(Model().TotalRounds, 1);
    EXPECT_EQ(std::count(ui->calls.begin(), ui->calls.end(), "show tutorial-overlay animated"), 1)
        << "the coach is not shown again";

    PlayFreelyUntilBust();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(screen->rerollFree) << "the reroll is paid";
    const int32_t highest = HighestOpenTileOfTwoOrMore();
    ASSERT_GE(highest, 2);
    // The reroll is not free this time, so the player needs gold before it can be pressed.
    screen->gold = 50;
    ASSERT_TRUE(screen->PressReroll());
    ASSERT_TRUE(StepUntil([&] { return !PhaseIs(ETurnPhase::Rolling); }, 3.0));
    EXPECT_EQ(screen->dice1 + screen->dice2, highest) << "the reroll uses the scripted dice";
    // The scripted dice match the highest open tile, so the reroll cannot be a bust.
    EXPECT_TRUE(PhaseIs(ETurnPhase::WaitingForTileSelection));
    while (PhaseIs(ETurnPhase::WaitingForTileSelection)) ShutFirstAcceptedTile();
    if (PhaseIs(ETurnPhase::WaitingForRoll)) PlayFreelyUntilBust();
    ASSERT_FALSE(HasFatalFailure());
    screen->PressScore();

    ASSERT_TRUE(StepUntil([&] { return fsm->CurrentState() == endGame.get(); }, 30.0));
    std::vector<std::string> computerFlights;
    // Starts after the flights of the first match, which would otherwise put the computer's five
    // tiles in the list twice.
    for (size_t i = firstFlights; i < screen->flights.size(); ++i) {
        if (screen->flights[i][0] == 'O') computerFlights.push_back(screen->flights[i]);
    }
    EXPECT_EQ(computerFlights, (std::vector<std::string>{"O7", "O5", "O9", "O4", "O3"})) << "the scripted turn";
    EXPECT_TRUE(screen->hints.empty());
}

}  // namespace
}  // namespace InGameTesting
