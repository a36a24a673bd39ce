/*
 * Writes half-played matches into the save record, enters the in-game state and checks where each
 * match goes on. A row of the table supplies the saved model and the outcome expected of it. Save
 * turns a row into a model and stores it, Enter lets the state find it, and Settled tells when the
 * flow has come to rest so that the row can be compared. The tests after the table cover a bust
 * without points and records that must be refused.
 */
#include "InGameFixture.h"

#include "core/save/MOXSaveHelper.h"

#include <ostream>

namespace InGameTesting {
namespace {

constexpr int32_t P = 0;  // the player's side
constexpr int32_t C = 1;  // the computer's side

// The fields down to remaining go into the save; those after it are compared once the match has
// settled. Rows are filled by position, so a new field belongs at the end with a default, or every
// row shifts.
struct ResumeRow {
    const char* name;
    ETurnPhase saved;
    int32_t active, first, round;
    std::vector<int32_t> playerShut, opponentShut;  // tile values
    // Taken over as stored and not derived from the shut tiles. RoundEndedRoundClosing has 12 and
    // 11 here while the totals stay 10 and 20, so a closed round is not added twice.
    int32_t playerRoundScore, opponentRoundScore;
    std::pair<int32_t, int32_t> dice;
    int32_t remaining;
    // Where the match settles: a phase where someone acts, or GameOver (the End Game state).
    ETurnPhase expected;
    int32_t expectedRound;
    bool diceShown;
    int32_t expectedPlayerTotal, expectedOpponentTotal;  // from 10 and 20
    // Minus one leaves the remainder unchecked.
    int32_t expectedRemaining = -1;
};

// googletest finds this overload through the row's namespace and prints the name instead of the
// raw bytes when a row fails.
void PrintTo(const ResumeRow& row, std::ostream* os) {
    *os << row.name;
}

// Tiles are written by value, 1 to 12, while CloseTile takes an index from 0, so tile 12 becomes
// index 11.
void Shut(MOXPlayerState& side, const std::vector<int32_t>& values) {
    for (int32_t value : values) side.CloseTile(value - 1);
}

// Leaves tiles 1 and 2 open, which make 3 at most, so a roll of 12 is a bust. The shut values add
// up to 75.
const std::vector<int32_t> THREE_TO_TWELVE{3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
using E = ETurnPhase;

// One row per saved phase and active side. "mended" marks the rows where resuming as the saved phase
// alone would replay a stale roll, give a side an extra turn, skip a turn or end a round early.
// clang-format off
const ResumeRow RESUME_ROWS[] = {
    {"WaitingForRollPlayer", E::WaitingForRoll, P, P, 2, {}, {}, 0, 0, {3, 4}, 0, E::WaitingForRoll, 2, false, 10, 20},
    {"WaitingForRollComputer", E::WaitingForRoll, C, C, 2, {}, {}, 0, 0, {3, 4}, 0, E::AIThinking, 2, false, 10, 20},
    {"RollingPlayerRollInFlight_mended", E::Rolling, P, P, 1, {}, {}, 0, 0, {4, 2}, 0, E::WaitingForRoll, 1, false, 10,
     20},
    {"RollingPlayerNoDice", E::Rolling, P, P, 1, {}, {}, 0, 0, {0, 0}, 0, E::WaitingForRoll, 1, false, 10, 20},
    {"RollingComputer", E::Rolling, C, P, 1, {}, {}, 0, 0, {4, 2}, 0, E::AIThinking, 1, false, 10, 20},
    {"TileSelectionPlayer", E::WaitingForTileSelection, P, P, 1, {}, {}, 0, 0, {4, 2}, 6, E::WaitingForTileSelection,
     1, true, 10, 20, 6},
    {"TileSelectionPlayerPartlyCovered", E::WaitingForTileSelection, P, P, 1, {4}, {}, 0, 0, {4, 2}, 2,
     E::WaitingForTileSelection, 1, true, 10, 20, 2},
    {"TileSelectionPlayerNoDice", E::WaitingForTileSelection, P, P, 1, {}, {}, 0, 0, {0, 0}, 0, E::WaitingForRoll, 1,
     false, 10, 20},
    {"TileSelectionComputer", E::WaitingForTileSelection, C, C, 1, {}, {}, 0, 0, {4, 2}, 6, E::AIThinking, 1, false,
     10, 20},
    {"AIThinkingComputer", E::AIThinking, C, P, 1, {5}, {}, 5, 0, {4, 2}, 0, E::AIThinking, 1, false, 10, 20},
    {"AIThinkingPlayer", E::AIThinking, P, P, 1, {}, {}, 0, 0, {4, 2}, 0, E::WaitingForRoll, 1, false, 10, 20},
    {"BustedAnimatingPlayer", E::BustedAnimating, P, P, 1, THREE_TO_TWELVE, {}, 0, 0, {6, 6}, 0,
     E::WaitingForBustedDecision, 1, true, 10, 20},
    {"BustedDecisionPlayer", E::WaitingForBustedDecision, P, P, 1, THREE_TO_TWELVE, {}, 0, 0, {6, 6}, 0,
     E::WaitingForBustedDecision, 1, true, 10, 20},
    {"BustedAnimatingComputerFirst", E::BustedAnimating, C, C, 1, {}, {12}, 0, 0, {6, 6}, 0, E::WaitingForRoll, 1,
     false, 10, 32},
    {"BustedDecisionComputerSecond", E::WaitingForBustedDecision, C, P, 1, {12}, {11}, 12, 0, {6, 5}, 0,
     E::WaitingForRoll, 2, false, 10, 31},
    {"TurnEndedFirstSideEnding_mended", E::TurnEnded, P, P, 1, {12, 11}, {}, 0, 0, {6, 6}, 0, E::AIThinking, 1, false,
     33, 20},
    {"TurnEndedHandOverToSecondSide_mended", E::TurnEnded, C, P, 1, {12}, {}, 12, 0, {0, 0}, 0, E::AIThinking, 1,
     false, 10, 20},
    {"TurnEndedSecondSideEnding_mended", E::TurnEnded, C, P, 1, {12}, {11}, 12, 0, {5, 6}, 0, E::WaitingForRoll, 2,
     false, 10, 31},
    {"TurnEndedComputerFirstEnding_mended", E::TurnEnded, C, C, 2, {}, {9}, 0, 0, {4, 5}, 0, E::WaitingForRoll, 2,
     false, 10, 29},
    {"RoundEndedRoundClosing", E::RoundEnded, C, P, 1, {12}, {11}, 12, 11, {5, 6}, 0, E::WaitingForRoll, 2, false, 10,
     20},
    {"RoundEndedNextRoundBegun_mended", E::RoundEnded, P, P, 2, {}, {}, 0, 0, {0, 0}, 0, E::WaitingForRoll, 2, false,
     10, 20},
    {"RoundEndedLastRoundBegunComputerFirst_mended", E::RoundEnded, C, C, 3, {}, {}, 0, 0, {0, 0}, 0, E::AIThinking,
     3, false, 10, 20},
    {"RoundEndedLastRoundClosing", E::RoundEnded, C, P, 3, {12}, {11}, 12, 11, {5, 6}, 0, E::GameOver, 3, false, 10,
     20},
    {"GameOver", E::GameOver, C, P, 3, {12}, {11}, 12, 11, {5, 6}, 0, E::GameOver, 3, false, 10, 20},
    {"DeterminingOrderPlayer", E::DeterminingOrder, P, P, 1, {}, {}, 0, 0, {0, 0}, 0, E::WaitingForRoll, 1, false, 10,
     20},
    {"DeterminingOrderComputer", E::DeterminingOrder, C, C, 1, {}, {}, 0, 0, {0, 0}, 0, E::AIThinking, 1, false, 10,
     20},
};
// clang-format on

class InGameResumeTest : public InGameFixture, public ::testing::WithParamInterface<ResumeRow> {
public:
    // The totals start at 10 and 20 rather than zero, so a commit that is lost or done twice
    // shows: with tiles 12 and 11 shut, the player must end at 10 + 23 = 33.
    void Save(const ResumeRow& row) {
        MOXGameModel model;
        model.Phase = row.saved;
        model.ActivePlayerIndex = row.active;
        model.FirstPlayerIndex = row.first;
        model.CurrentRound = row.round;
        Shut(model.Player(), row.playerShut);
        Shut(model.Opponent(), row.opponentShut);
        model.Player().RoundScore = row.playerRoundScore;
        model.Opponent().RoundScore = row.opponentRoundScore;
        model.Player().TotalScore = 10;
        model.Opponent().TotalScore = 20;
        model.Opponent().Name = "Quinn";
        model.LastDiceRoll = {row.dice.first, row.dice.second};
        model.RemainingDiceValue = row.remaining;
        // Comes last because the record takes what the model holds at this moment. Tests that need
        // a damaged record change it after this call.
        MOXSaveHelper::WriteToSaveData(model, *record);
    }

    // The end of a match is seen by the machine's current state, the other outcomes by the phase.
    // AIThinking counts as rest, so the computer's turn is caught before it is played out.
    bool Settled() {
        if (fsm->CurrentState() == endGame.get()) return true;
        return PhaseIs(E::WaitingForRoll) || PhaseIs(E::WaitingForTileSelection) ||
               PhaseIs(E::WaitingForBustedDecision) || PhaseIs(E::AIThinking);
    }
};

TEST_P(InGameResumeTest, APausedMatchContinuesWhereItStood) {
    const ResumeRow& row = GetParam();
    Save(row);
    // Without the mark the state would start a new match, and the later checks would say nothing
    // about resuming.
    ASSERT_TRUE(repository->HasSavedGame());
    Enter();
    EXPECT_FALSE(repository->HasSavedGame()) << "the saved mark is cleared once resumed";
    // Settled may hold from the first frame, so the table's appearance is played out before the
    // screen is examined.
    Step(FakeInGameScreen::APPEAR_SECONDS + 0.05);
    ASSERT_TRUE(StepUntil([&] { return Settled(); }, 5.0)) << ToString(Model().Phase);

    EXPECT_EQ(matchmake->sequences, 0) << "no matchmaking for a resumed match";
    // Comparing the whole list also catches a second start event.
    EXPECT_EQ(analytics->events, std::vector<std::string>{"game_start"});
    EXPECT_EQ(screen->opponentName, "Quinn");
    EXPECT_EQ(Model().CurrentRound, row.expectedRound);
    if (row.expected == E::GameOver) {
        EXPECT_EQ(fsm->CurrentState(), endGame.get());
    } else {
        EXPECT_EQ(Model().Phase, row.expected);
        // The pause handler must hold the very model being played, not an equal one, or a later
        // pause would store a match that has stopped changing.
        EXPECT_EQ(pause->model.get(), inGame->GameModel());
    }
    if (row.diceShown) {
        EXPECT_TRUE(screen->diceVisible);
        EXPECT_EQ(std::pair(screen->dice1, screen->dice2), row.dice);
    } else {
        // No roll may be replayed from the save. When the player is to roll, the screen must not
        // have been given the old pair either.
        EXPECT_EQ(screen->rolls, 0);
        if (row.expected == E::WaitingForRoll) {
            EXPECT_EQ(std::pair(screen->dice1, screen->dice2), std::pair(0, 0));
        }
    }
    if (row.expected == E::WaitingForBustedDecision) {
        EXPECT_TRUE(screen->bustedVisible);
        // The rows that end here store a round score of 0, so 75 can come only from the shut tiles
        // 3 to 12.
        EXPECT_EQ(screen->bustedScore, 75);
    }
    if (row.expectedRemaining >= 0) {
        EXPECT_EQ(Model().RemainingDiceValue, row.expectedRemaining);
    }
    EXPECT_EQ(Model().Player().TotalScore, row.expectedPlayerTotal);
    EXPECT_EQ(Model().Opponent().TotalScore, row.expectedOpponentTotal);
}

INSTANTIATE_TEST_SUITE_P(EverySavedPhase, InGameResumeTest, ::testing::ValuesIn(RESUME_ROWS),
                         [](const ::testing::TestParamInfo<ResumeRow>& info) { return std::string(info.param.name); });

using InGameResumeEdges = InGameResumeTest;

// The alias gives these tests a suite name of their own, because googletest does not let TEST_F
// and TEST_P share one. They have no parameter and must not call GetParam.
TEST_F(InGameResumeEdges, ScoreWithNothingShutCommitsNothingAndPassesTheTurnAfterTheDelay) {
    Save({"",
          E::WaitingForBustedDecision,
          P,
          P,
          1,
          {},
          {},
          0,
          0,
          {6, 6},
          0,
          E::WaitingForBustedDecision,
          1,
          true,
          10,
          20});
    Enter();
    Step(0.5);
    // The full board could make 12, yet the saved decision is kept and not judged anew.
    ASSERT_TRUE(PhaseIs(E::WaitingForBustedDecision));
    EXPECT_EQ(screen->bustedScore, 0);
    screen->PressScore();
    const double scoredAt = Now();
    ASSERT_TRUE(StepUntil([&] { return PhaseIs(E::AIThinking); }, 2.0));
    // With no points there is no counting to wait for: 0.5 seconds for the hand-over and 0.1 for
    // the turn start, within three frames.
    EXPECT_NEAR(Now() - scoredAt, 0.5 + 0.1, 3.0 / 60.0);
    EXPECT_EQ(screen->commitEffects, 0);
    EXPECT_EQ(Model().Player().TotalScore, 10);
}

// A match that cannot be resumed is dropped, and a new match starts with matchmaking.
TEST_F(InGameResumeEdges, ASavedMatchInRoundZeroOrWithImpossibleValuesStartsANewMatch) {
    // The first entry replaces the whole save; the others damage one field of the valid one
    // written just before.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"round 0",
         [&] {
             Save({"", E::DeterminingOrder, P, P, 0, {}, {}, 0, 0, {0, 0}, 0, E::WaitingForRoll, 1});
         }},
        {"active side 5", [&] { record->SetActivePlayerIndex(5); }},
        {"die of 7",
         [&] {
             record->SetLastDiceRoll(std::vector<int32_t>{7, 1});
         }},
        {"round past the last", [&] { record->SetCurrentRound(4); }},
    };
    for (const auto& [name, spoil] : cases) {
        SCOPED_TRACE(name);
        // Round 2, tile 5 shut and a total of 10 all differ from a new match, so whatever leaks
        // through shows in the checks below.
        Save({"", E::WaitingForRoll, P, P, 2, {5}, {}, 0, 0, {3, 4}, 0, E::WaitingForRoll, 2});
        spoil();
        // The overlay fake is kept across the cases and its count grows, so the comparison is with
        // the count before this entry.
        const int sequences = matchmake->sequences;
        if (inGame) Leave();
        ui->Destroy("in-game");  // the scene was left: no rematch
        screen = std::make_shared<FakeInGameScreen>(bus);
        ui->Register("in-game", screen, Kind::Screen);
        Enter();
        EXPECT_FALSE(repository->HasSavedGame());
        ASSERT_TRUE(StepUntil([&] { return PhaseIs(E::WaitingForRoll); }, 10.0));
        EXPECT_EQ(matchmake->sequences, sequences + 1);
        EXPECT_EQ(Model().CurrentRound, 1);
        EXPECT_EQ(Model().Player().TotalScore, 0);
        // Index 4 is tile 5, which the refused save had shut.
        EXPECT_TRUE(Model().Player().OpenTiles[4]);
    }
}

}  // namespace
}  // namespace InGameTesting
