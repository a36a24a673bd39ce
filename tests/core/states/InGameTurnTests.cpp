/*
 * Plays matches by scripted dice and simulated time and checks the phases, the timing and the
 * hints of a turn. The fixture's screen fake supplies dice and presses, the state answers through
 * phase changes in the model, and the tests step the clock until the phase they need. One group
 * leaves the state, or destroys it, in the middle of a delay and checks that nothing goes on
 * afterwards. The rest cover ignored events, the quit popup and missing screens.
 */
#include "InGameFixture.h"

#include <cmath>
#include <map>

namespace InGameTesting {
namespace {

using InGameTurnTest = InGameFixture;

// The player's board after shutting 12 down to 3: only tiles 1 and 2 open.
void ShutTwelveDownToThree(InGameFixture& f) {
    // Going down, the roll always equals a tile that is still open, so one tap covers it and the
    // same side rolls again. An ASSERT here returns from this helper alone, so callers have to
    // check where they ended up.
    for (int32_t value = 12; value >= 3; --value) {
        // The pair has to be queued before the press, because the roll takes its dice from this
        // list.
        f.screen->scriptedDice.push_back(DiceFor(value));
        f.screen->PressRoll();
        ASSERT_TRUE(f.StepUntil([&] { return f.PhaseIs(ETurnPhase::WaitingForTileSelection); }, 3.0));
        ASSERT_TRUE(f.screen->TapTile(value - 1));
    }
}

// The shut tiles 3 to 12 give 75, the paid reroll of 2 adds tile 2, and the next 12 is a bust
// again with just tile 1 open, so 77 is scored.
TEST_F(InGameTurnTest, ABustedPlayerChoosesBetweenScoreAndARerollThatMustBePaid) {
    StartMatch(0);
    ShutTwelveDownToThree(*this);
    ASSERT_TRUE(PhaseIs(ETurnPhase::WaitingForRoll));

    // Tiles 1 and 2 make 3 at most, so 12 cannot be covered.
    Roll({6, 6});
    EXPECT_TRUE(PhaseIs(ETurnPhase::BustedAnimating));
    EXPECT_EQ(screen->bustedEffects, 1);
    ASSERT_TRUE(StepUntil([&] { return PhaseIs(ETurnPhase::WaitingForBustedDecision); }, 2.0));
    EXPECT_TRUE(screen->bustedVisible);
    EXPECT_EQ(screen->bustedScore, 75) << "the label shows the points shut in this turn";
    EXPECT_TRUE(screen->diceVisible) << "the failed roll stays visible";
    EXPECT_FALSE(screen->rollVisible);
    EXPECT_FALSE(screen->rerollFree);

    // Paying is the screen's: the state marks this reroll as a paid one, and while no reroll comes (a player
    // who cannot pay raises none) the decision stays up and its buttons pulse.
    Step(5.1);
    EXPECT_TRUE(PhaseIs(ETurnPhase::WaitingForBustedDecision));
    EXPECT_TRUE(screen->bustedVisible);
    // The 5.1 seconds stepped above go just past the five-second delay of the first hint.
    ASSERT_FALSE(screen->hints.empty());
    EXPECT_EQ(screen->hints.back().first, "busted");

    // Gives the player gold, so that the screen raises the reroll this time.
    screen->gold = 50;
    screen->scriptedDice.push_back({1, 1});
    ASSERT_TRUE(screen->PressReroll());
    EXPECT_TRUE(PhaseIs(ETurnPhase::Rolling));
    EXPECT_FALSE(screen->bustedVisible);
    ASSERT_TRUE(StepUntil([&] { return PhaseIs(ETurnPhase::WaitingForTileSelection); }, 2.0));
    ASSERT_TRUE(screen->TapTile(1)) << "the reroll is one more roll of the same turn: tiles stay shut";
    // 75 from before the reroll plus tile 2; a reroll that began a new turn would have opened the
    // board again.
    EXPECT_EQ(Model().Player().GetClosedTilesSum(), 77);

    // A failing busted effect is reported and the decision still comes.
    screen->bustedEffectThrows = true;
    Roll({6, 6});
    ASSERT_TRUE(StepUntil([&] { return PhaseIs(ETurnPhase::WaitingForBustedDecision); }, 1.0));
    EXPECT_EQ(log.Count(Engine::LogKind::Exception), 1u);

    screen->PressScore();
    EXPECT_TRUE(PhaseIs(ETurnPhase::TurnEnded));
    EXPECT_FALSE(screen->diceVisible);
    // The model has the total at once, while the number on the screen counts up to it, which is
    // why the next line has to wait.
    EXPECT_EQ(Model().Player().TotalScore, 77);
    ASSERT_TRUE(StepUntil([&] { return screen->playerTotal == 77; }, 2.0));
    ASSERT_TRUE(StepUntil([&] { return PhaseIs(ETurnPhase::AIThinking); }, 3.0));
    EXPECT_EQ(screen->commitEffects, 1);
    EXPECT_EQ(screen->playerRound, 0);
}

// Raises events in phases that do not expect them and compares a snapshot from before with one
// from after.
TEST_F(InGameTurnTest, EventsOutsideTheirPhaseAndRefusedTapsChangeNothing) {
    StartMatch(0);
    struct Snapshot {
        ETurnPhase phase;
        std::array<bool, 12> player, opponent;
        // Tells a phase that was entered again from one that was never left; the phase value alone
        // looks the same in both cases.
        int entries;
        int rolls;
        bool operator==(const Snapshot&) const = default;
    };
    auto snapshot = [&] {
        return Snapshot{Model().Phase, Model().Player().OpenTiles, Model().Opponent().OpenTiles, PhaseEntries(),
                        screen->rolls};
    };
    // No time is stepped between raising and comparing, so this sees what an event does at once.
    // Effects that would come later must show in the checks that follow a group.
    auto expectIgnored = [&](const char* where, const std::map<std::string, std::function<void()>>& events) {
        for (const auto& [name, raise] : events) {
            const auto before = snapshot();
            raise();
            EXPECT_EQ(snapshot(), before) << name << " during " << where;
        }
    };

    // A raised tile event goes straight to the state, whereas TapTile first asks whether the tile
    // is accepted. Both ways have to refuse.
    expectIgnored("WaitingForRoll", {{"score", [&] { bus->NotifyScoreRequested(); }},
                                     {"reroll", [&] { bus->NotifyRerollRequested(); }},
                                     {"tile", [&] { bus->NotifyTileToggled(0); }},
                                     {"dice completed", [&] { bus->NotifyDiceRollCompleted(3, 4); }},
                                     {"tap", [&] { EXPECT_FALSE(screen->TapTile(0)); }}});

    // 12 on a full board: every tile may be tapped; shutting tile 12 offers the roll again to the same side.
    Roll({6, 6});
    ASSERT_TRUE(PhaseIs(ETurnPhase::WaitingForTileSelection));
    EXPECT_EQ(Model().RemainingDiceValue, 12);
    EXPECT_EQ(screen->turnInfo, "Choose tiles to shut down");
    EXPECT_TRUE(screen->tilesClickable);
    // Each tile leaves a remainder that other tiles can make: 6 leaves 6, and since tile 6 is then
    // used, 1 and 5 cover it.
    for (int32_t index = 0; index < 12; ++index) EXPECT_TRUE(inGame->CanHandleTileToggle(index)) << index + 1;
    ASSERT_TRUE(screen->TapTile(11));
    ASSERT_TRUE(PhaseIs(ETurnPhase::WaitingForRoll));
    EXPECT_EQ(Model().ActivePlayerIndex, 0);

    Roll({3, 4});
    ASSERT_TRUE(PhaseIs(ETurnPhase::WaitingForTileSelection));
    // The stray 6 and 6 must not replace the roll of 7. The snapshot does not hold the remainder,
    // but the 2 left after tile 5 below proves it.
    expectIgnored("WaitingForTileSelection", {{"roll", [&] { bus->NotifyRollRequested(); }},
                                              {"score", [&] { bus->NotifyScoreRequested(); }},
                                              {"reroll", [&] { bus->NotifyRerollRequested(); }},
                                              {"dice completed", [&] { bus->NotifyDiceRollCompleted(6, 6); }}});

    // 7 to cover, tile 5 shut: 2 pips left, and only tile 2 makes them.
    ASSERT_TRUE(screen->TapTile(4));
    EXPECT_EQ(Model().RemainingDiceValue, 2);
    // Tile 1 fits into 2 but would leave 1 with tile 1 already used, so fitting is not enough: the
    // rest must be coverable too. Index 12 is one past the last tile.
    expectIgnored("a remainder of 2", {{"tile 1 (would leave 1)", [&] { EXPECT_FALSE(screen->TapTile(0)); }},
                                       {"tile 3 (too big)", [&] { EXPECT_FALSE(screen->TapTile(2)); }},
                                       {"tile 5 (shut)", [&] { EXPECT_FALSE(screen->TapTile(4)); }},
                                       {"shut tile raised anyway", [&] { bus->NotifyTileToggled(4); }},
                                       {"out of the row", [&] { bus->NotifyTileToggled(12); }}});
    ASSERT_TRUE(screen->TapTile(1));
    EXPECT_TRUE(PhaseIs(ETurnPhase::WaitingForRoll)) << "nothing left: the same side rolls again";
    EXPECT_TRUE(screen->rollVisible);
    // The phase has already moved on, so a late second event for tile 2 finds no roll to cover.
    expectIgnored("WaitingForRoll after a double tap", {{"tile again", [&] { bus->NotifyTileToggled(1); }}});
}

TEST_F(InGameTurnTest, TheComputerPausesBeforeEachRollAndAfterEachTileAndItsBustShowsNoEffect) {
    // 9 shuts tile 9; 9 again shuts 1 and 8; 2 shuts tile 2; 2 again cannot be made.
    screen->scriptedDice = {{4, 5}, {4, 5}, {1, 1}, {1, 1}};
    // Lets the computer win the order roll, so its turn starts without any input from the player.
    matchmake->firstPlayerWithoutForce = 1;
    Enter();
    // Timed from the turn's start, which comes before the table has finished flying in.
    ASSERT_TRUE(StepUntil([&] { return PhaseIs(ETurnPhase::AIThinking); }, 10.0));
    const double start = Now();
    EXPECT_EQ(screen->turnInfo, "Opponent's turn");
    EXPECT_FALSE(screen->diceVisible) << "the computer's dice are never shown";

    std::map<int32_t, double> shutAt;  // tile value -> time
    ASSERT_TRUE(StepUntil(
        [&] {
            for (int32_t i = 0; i < 12; ++i) {
                // Runs on every poll and keeps the first time a tile is seen shut. The times are
                // therefore exact to a frame and not better, which the tolerance below allows for.
                if (!screen->opponentTiles[static_cast<size_t>(i)] && !shutAt.count(i + 1)) shutAt[i + 1] = Now();
            }
            return !PhaseIs(ETurnPhase::AIThinking);
        },
        10.0));
    const double bustAt = Now();
    EXPECT_TRUE(PhaseIs(ETurnPhase::TurnEnded));
    EXPECT_EQ(screen->bustedEffects, 0);

    const double frame = 1.0 / 60.0;
    auto near = [&](double actual, double expected) { return std::abs(actual - expected) <= 3 * frame; };
    ASSERT_EQ(shutAt.size(), 4u);
    // Before the first roll there is just the roll pause, as no tile is in flight yet.
    EXPECT_TRUE(near(shutAt[9] - start, 0.6)) << shutAt[9] - start;
    EXPECT_TRUE(near(shutAt[1] - shutAt[9], 0.3 + 0.4 + 0.6)) << "tile pause, flight, roll pause";
    // Two tiles of the same roll are 0.3 seconds apart; the flight is waited for after the last
    // tile of a roll, not between them.
    EXPECT_TRUE(near(shutAt[8] - shutAt[1], 0.3));
    EXPECT_TRUE(near(shutAt[2] - shutAt[8], 0.3 + 0.4 + 0.6));
    // The fourth roll follows the usual 1.3 seconds, and its failure ends the turn without a delay
    // of its own.
    EXPECT_TRUE(near(bustAt - shutAt[2], 0.3 + 0.4 + 0.6));
    EXPECT_EQ(screen->flights, (std::vector<std::string>{"O9", "O1", "O8", "O2"}));

    ASSERT_TRUE(StepUntil([&] { return PhaseIs(ETurnPhase::WaitingForRoll); }, 2.0));
    EXPECT_TRUE(near(Now() - bustAt, FakeInGameScreen::COUNT_SECONDS + 0.5 + 0.1)) << "count, hand-over, turn start";
    // 9, then 1 and 8, then 2.
    EXPECT_EQ(screen->opponentTotal, 20);
    // The computer's points are counted up without the effect that the player's commit plays.
    EXPECT_EQ(screen->commitEffects, 0);
    EXPECT_EQ(Model().ActivePlayerIndex, 0);
    EXPECT_EQ(screen->turnInfo, "");
}

// The cycle is five seconds of waiting, a pulse of 0.35 seconds, then three more seconds before
// the next pulse.
TEST_F(InGameTurnTest, AHesitatingPlayerSeesAHintAfterFiveSecondsAndAgainThreeSecondsAfterEachPulse) {
    Enter();
    ASSERT_TRUE(StepUntil([&] { return PhaseIs(ETurnPhase::WaitingForRoll); }, 10.0));
    const double start = Now();
    // Twelve seconds hold the hints at 5, 8.35 and 11.7; a fourth would come at 15.05.
    Step(12.0);
    ASSERT_EQ(screen->hints.size(), 3u);
    const double frame = 1.0 / 60.0;
    const double expected[] = {5.0, 5.0 + 0.35 + 3.0, 5.0 + 2 * (0.35 + 3.0)};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(screen->hints[i].first, "roll");
        EXPECT_NEAR(screen->hints[i].second - start, expected[i], 3 * frame) << "pulse " << i;
    }

    // Rolling stops the cycle; tile selection hints the lowest tile of the best combination.
    Roll({4, 5});
    Step(5.1);
    // One more than the three above: the roll hints ended with the roll, and a new five-second
    // wait began with tile selection.
    ASSERT_EQ(screen->hints.size(), 4u);
    EXPECT_EQ(screen->hints.back().first, "tile 9");
    ASSERT_TRUE(screen->TapTile(8));
    // Tile 9 is shut already, so these three rolls leave 1 to 8 open and no single tile can make
    // the 12 below.
    for (int32_t value : {12, 11, 10}) {
        Roll(DiceFor(value));
        ASSERT_TRUE(screen->TapTile(value - 1));
    }
    const size_t before = screen->hints.size();
    Roll({6, 6});
    Step(4.9);
    EXPECT_EQ(screen->hints.size(), before) << "no hint before five seconds";
    Step(0.2);
    ASSERT_EQ(screen->hints.size(), before + 1);
    EXPECT_EQ(screen->hints.back().first, "tile 1") << "12 with tiles 9 to 12 shut: best is 1, 3, 8";
}

// Every routine stops once the state is left: nothing more is entered and the match stays as it was.
struct LeaveCase {
    const char* name;
    // Brings a fresh fixture to the moment at which the state is to be left, with the delay under
    // test still pending.
    std::function<void(InGameFixture&)> reach;
};

class InGameLeaveTest : public InGameFixture, public ::testing::WithParamInterface<LeaveCase> {};

// Takes a picture of the match at the moment of leaving, lets time run on and expects the same
// picture.
TEST_P(InGameLeaveTest, LeavingStopsEveryRoutine) {
    GetParam().reach(*this);
    // An ASSERT inside reach returns from that function alone, so the test has to stop here by
    // itself when the moment was not reached.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(inGame && inGame->GameModel());
    // A copy, because a reference would change along with the match and the comparison would then
    // always hold.
    const MOXGameModel before = Model();
    const int entries = PhaseEntries();
    const auto flights = screen->flights;
    Leave();
    // The pause handler lets go of the model, so a pause after leaving has no match to store.
    EXPECT_EQ(pause->model, nullptr);
    EXPECT_EQ(ui->calls.back(), "hide all transient");
    // Gives any routine that still waits ample time to go on.
    Step(30.0);

    EXPECT_EQ(PhaseEntries(), entries);
    EXPECT_EQ(Model().Phase, before.Phase);
    EXPECT_EQ(Model().CurrentRound, before.CurrentRound);
    EXPECT_EQ(Model().ActivePlayerIndex, before.ActivePlayerIndex);
    EXPECT_EQ(Model().Player().OpenTiles, before.Player().OpenTiles);
    EXPECT_EQ(Model().Opponent().OpenTiles, before.Opponent().OpenTiles);
    EXPECT_EQ(Model().Player().TotalScore, before.Player().TotalScore);
    EXPECT_EQ(Model().Opponent().TotalScore, before.Opponent().TotalScore);
    EXPECT_EQ(screen->flights, flights);
    // A late routine could also have switched to the end of the match.
    EXPECT_EQ(fsm->CurrentState(), elsewhere.get());
}

// The player scores tiles 12 to 3, then the computer plays from its queued 12 until the round
// closes.
void ReachRoundEnd(InGameFixture& f) {
    f.StartMatch(0);
    f.PlayerTurnShutting({12, 11, 10, 9, 8, 7, 6, 5, 4, 3});
    f.QueueComputerRolls({12});
    ASSERT_TRUE(f.StepUntil([&] { return f.PhaseIs(ETurnPhase::RoundEnded); }, 20.0));
}

// Every case stops inside another wait of the match flow, so a routine that ignores leaving fails
// under the name of its own wait.
INSTANTIATE_TEST_SUITE_P(
    EveryKindOfDelay, InGameLeaveTest,
    ::testing::Values(LeaveCase{"Matchmaking",
                                [](InGameFixture& f) {
                                    f.Enter();
                                    f.Step(1.0);
                                }},
                      LeaveCase{"BeginTurnDelay",
                                [](InGameFixture& f) {
                                    f.Enter();
                                    // The round is set before the first turn begins, so the short
                                    // turn-start delay can be caught while the phase still says
                                    // DeterminingOrder.
                                    ASSERT_TRUE(f.StepUntil([&] { return f.Model().CurrentRound == 1; }, 10.0));
                                    ASSERT_TRUE(f.PhaseIs(ETurnPhase::DeterminingOrder));
                                }},
                      LeaveCase{"PlayerRollAnimation",
                                [](InGameFixture& f) {
                                    f.StartMatch(0);
                                    // Nothing is stepped after the press, so the dice are still
                                    // rolling when the state is left.
                                    f.screen->PressRoll();
                                }},
                      LeaveCase{"TileFlight",
                                [](InGameFixture& f) {
                                    f.StartMatch(0);
                                    f.Roll({6, 6});
                                    // Index 5 is tile 6; it covers half of the 12, so its value
                                    // flies while tile selection goes on.
                                    f.screen->TapTile(5);
                                }},
                      LeaveCase{"BustedEffect",
                                [](InGameFixture& f) {
                                    f.StartMatch(0);
                                    ShutTwelveDownToThree(f);
                                    f.Roll({6, 6});
                                }},
                      LeaveCase{"ScoreCommit",
                                [](InGameFixture& f) {
                                    f.StartMatch(0);
                                    f.PlayerTurnShutting({12, 11, 10, 9, 8, 7, 6, 5, 4, 3});
                                    f.Step(0.2);
                                }},
                      LeaveCase{"TurnEndDelay",
                                [](InGameFixture& f) {
                                    f.StartMatch(0);
                                    f.PlayerTurnShutting({12, 11, 10, 9, 8, 7, 6, 5, 4, 3});
                                    // Counting and effect are over, and 0.2 of the 0.5 seconds
                                    // before the hand-over have passed.
                                    f.Step(FakeInGameScreen::COUNT_SECONDS + FakeInGameScreen::EFFECT_SECONDS + 0.2);
                                    ASSERT_TRUE(f.PhaseIs(ETurnPhase::TurnEnded));
                                }},
                      LeaveCase{"ComputerRollDelay",
                                [](InGameFixture& f) {
                                    f.StartMatch(1);
                                    // Half of the 0.6 seconds the computer waits before it rolls.
                                    f.Step(0.3);
                                }},
                      LeaveCase{"ComputerTileDelay",
                                [](InGameFixture& f) {
                                    // Has to be set before the match starts, because the computer
                                    // rolls without being asked.
                                    f.screen->scriptedDice = {{4, 5}};
                                    f.StartMatch(1);
                                    // Tile 9 has just been shut, so the pause after a tile is
                                    // running.
                                    ASSERT_TRUE(f.StepUntil([&] { return !f.Model().Opponent().OpenTiles[8]; }, 2.0));
                                }},
                      LeaveCase{"RoundEndDelay", ReachRoundEnd}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

// The states go away with the service container at shutdown, possibly before the frame loop stops: the
// routines they left waiting must not resume on them.
TEST_F(InGameTurnTest, DestroyingTheStateMidMatchStopsItsRoutines) {
    Enter();
    ASSERT_TRUE(StepUntil([&] { return Model().CurrentRound == 1; }, 10.0));
    ASSERT_TRUE(PhaseIs(ETurnPhase::DeterminingOrder)) << "the turn start and the appear animation are pending";
    const int entries = PhaseEntries();
    // The machine goes first, so it is never left with a state that is gone. All three are
    // released because another owner could keep the state alive and the test would then prove
    // nothing.
    fsm.reset();
    endGame.reset();
    inGame.reset();
    Step(2.0);
    EXPECT_EQ(PhaseEntries(), entries);
    // The pending turn start would have shown the Roll button.
    EXPECT_FALSE(screen->rollVisible);
}

// The pulse starts at five seconds and lasts 0.35, so at 5.1 it is still running. A repeat would
// come at 8.35, well inside the five seconds stepped after the state is gone.
TEST_F(InGameTurnTest, AHintPulseThatEndsAfterTheStateIsGoneRepeatsNothing) {
    StartMatch(0);
    Step(5.1);
    ASSERT_EQ(screen->hints.size(), 1u) << "the Roll pulse is running";
    fsm.reset();
    endGame.reset();
    inGame.reset();
    Step(5.0);
    EXPECT_EQ(screen->hints.size(), 1u);
}

TEST_F(InGameTurnTest, TheQuitPopupLeavesForTheMainMenuOnlyWhenConfirmed) {
    StartMatch(0);
    Roll({3, 4});
    screen->PressBack();
    ASSERT_TRUE(quit->visible);
    ASSERT_TRUE(quit->HasConfirmAction());
    quit->Cancel();
    EXPECT_TRUE(PhaseIs(ETurnPhase::WaitingForTileSelection)) << "cancelling leaves the match where it was";
    EXPECT_TRUE(navigator->loads.empty());

    // Cancelling closed the popup, so Back has to be pressed again before there is something to
    // confirm.
    screen->PressBack();
    quit->Confirm();
    EXPECT_EQ(navigator->loads, std::vector<TestSupport::FakeNavigator::ESceneId>{
                                    TestSupport::FakeNavigator::ESceneId::MAIN_MENU});
    // A confirmed quit gives the match up, so it must not be offered for resuming.
    EXPECT_EQ(pause->savedClears, 1);
    EXPECT_TRUE(player->GetTutorialSeen());
    // One preload, although the popup was opened twice.
    EXPECT_EQ(transitions->preloads, std::vector<TestSupport::FakeSceneTransitions::ESceneId>{
                                         TestSupport::FakeSceneTransitions::ESceneId::MAIN_MENU});
}

TEST_F(InGameTurnTest, WithoutTheMatchmakeOverlayThePlayerBeginsAndWithoutTheScreenNoTurnRuns) {
    ui->Destroy("matchmake");
    // The overlay would name the computer, so a first player of 0 shows that its answer was not
    // used.
    matchmake->firstPlayerWithoutForce = 1;
    Enter();
    // Two seconds are enough because no matchmaking is played.
    ASSERT_TRUE(StepUntil([&] { return PhaseIs(ETurnPhase::WaitingForRoll); }, 2.0));
    EXPECT_EQ(Model().FirstPlayerIndex, 0);
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error, "[InGameState] Failed to resolve MatchmakeOverlay."));

    Leave();
    ui->Destroy("in-game");
    fsm->ChangeState<InGameState>();
    Step(10.0);
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error, "[InGameState] Failed to resolve MOXInGameScreen."));
    // Without a screen the flow stops before the first turn and does not listen for rolls, so a
    // stray event cannot start one.
    EXPECT_TRUE(PhaseIs(ETurnPhase::DeterminingOrder));
    EXPECT_FALSE(bus->HasListeners<IRollRequestedHandler>());
}

}  // namespace
}  // namespace InGameTesting
