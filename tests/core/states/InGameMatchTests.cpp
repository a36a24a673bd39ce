/*
 * Plays whole matches on the fixture's manual clock and checks what is left behind in the session
 * record, the fake screen, the overlays, the analytics and the pause handler. PlayWholeMatch
 * scripts three rounds for both sides and stops once the End Game state is current, and the tests
 * then check the result or start another match. The last test drives an EndGameState directly,
 * without the state machine.
 */
#include "InGameFixture.h"

namespace InGameTesting {
namespace {

const std::vector<int32_t> TWELVE_DOWN_TO_THREE{12, 11, 10, 9, 8, 7, 6, 5, 4, 3};  // 75 points

class InGameMatchTest : public InGameFixture {
protected:
    // Three rounds, the player first: each side shuts 12 down to 3 and busts on a double six. In the last
    // round the player also shuts tile 2 when `playerTakesTwoMore`.
    void PlayWholeMatch(bool playerTakesTwoMore) {
        // Gives the fake screen the fake UI, so the effects it plays can leave overlays there for
        // the end of the match to close.
        screen->transients = ui.get();
        StartMatch(0);
        for (int round = 1; round <= 3; ++round) {
            ASSERT_TRUE(StepUntil([&] { return PhaseIs(ETurnPhase::WaitingForRoll); }, 5.0)) << "round " << round;
            EXPECT_EQ(Model().CurrentRound, round);
            EXPECT_EQ(screen->round, round);
            auto values = TWELVE_DOWN_TO_THREE;
            if (round == 3 && playerTakesTwoMore) values.push_back(2);
            PlayerTurnShutting(values);
            // Queued only after the player's turn, because both sides' dice go into the same
            // scriptedDice list and rolls queued earlier would mix with the player's.
            QueueComputerRolls(TWELVE_DOWN_TO_THREE);
            ASSERT_TRUE(StepUntil([&] { return PhaseIs(ETurnPhase::AIThinking); }, 5.0));
            ASSERT_TRUE(StepUntil([&] { return !PhaseIs(ETurnPhase::AIThinking); }, 30.0));
        }
        ASSERT_TRUE(StepUntil(
            [&] {
                // The condition runs before each frame, so it also watches the frames between
                // GameOver and the End Game state, when a model still held by the pause handler
                // could be saved.
                if (PhaseIs(ETurnPhase::GameOver) && pause->model) savedOnPauseAfterTheEnd = true;
                return fsm->CurrentState() == endGame.get();
            },
            5.0));
        Step(0.5);
    }

    // A pause while the match's overlays close would save the finished match as a paused one.
    bool savedOnPauseAfterTheEnd = false;
};

TEST_F(InGameMatchTest, AWholeMatchRunsToTheEndGameStateAndLeavesItsOverlayUp) {
    PlayWholeMatch(true);

    EXPECT_TRUE(session->GetWonLastSession());
    // Three rounds of 75 points make 225 for each side, and the player's extra tile 2 in the last
    // round makes 227.
    EXPECT_EQ(session->GetLastSessionScore(), 227);
    EXPECT_EQ(session->GetLastSessionOpponentScore(), 225);
    EXPECT_EQ(record->GetOpponentName(), std::optional<std::string>(screen->opponentName));
    EXPECT_EQ(record->GetOpponentAvatarIndex(), screen->opponentAvatar);
    EXPECT_EQ(pause->savedClears, 1);
    EXPECT_EQ(pause->model, nullptr) << "a finished match is no longer saved on pause";
    EXPECT_FALSE(savedOnPauseAfterTheEnd) << "not even while its overlays close";

    // The overlays the effects left on the stack were closed before the end-of-match overlay came up, and
    // the In-Game state's leaving did not close that one too.
    EXPECT_TRUE(endOverlay->visible);
    EXPECT_EQ(ui->Transients(), std::vector<std::string>{"end-game"});
    EXPECT_EQ(analytics->events, (std::vector<std::string>{"matchmake_start", "matchmake_complete", "game_start"}));

    EXPECT_EQ(screen->playerTotal, 227);
    EXPECT_EQ(screen->opponentTotal, 225);
    // One bust for each of the player's three rounds; six would mean that the computer's were
    // counted too.
    EXPECT_EQ(screen->bustedEffects, 3) << "the computer's busts play no effect";
    EXPECT_EQ(screen->commitEffects, 3) << "only the player's commits play the effect";
    EXPECT_EQ(screen->totalRounds, 3);
    EXPECT_TRUE(log.Contains(Engine::LogKind::Log, "[FSM] Enter End Game"));
}

TEST_F(InGameMatchTest, ATieIsALoss) {
    PlayWholeMatch(false);
    EXPECT_FALSE(session->GetWonLastSession());
    EXPECT_EQ(session->GetLastSessionScore(), 225);
    EXPECT_EQ(session->GetLastSessionOpponentScore(), 225);
}

TEST_F(InGameMatchTest, ANewMatchFromTheEndOverlayRunsMatchmakingAgainWithAFreshOpponent) {
    PlayWholeMatch(true);
    const std::string firstOpponent = screen->opponentName;
    const int32_t firstAvatar = screen->opponentAvatar;
    // Cleared so that the first call recorded is the one made by the change of state below.
    ui->calls.clear();

    // The computer starts this time, which is why the test waits for AIThinking and expects a
    // first player index of 1.
    matchmake->firstPlayerWithoutForce = 1;
    fsm->ChangeState<InGameState>();  // the overlay's new-game button
    EXPECT_EQ(ui->calls.front(), "hide end-game") << "hidden at once, without animation";
    EXPECT_FALSE(endOverlay->visible);
    ASSERT_TRUE(StepUntil([&] { return PhaseIs(ETurnPhase::AIThinking); }, 10.0));

    EXPECT_EQ(matchmake->sequences, 2);
    EXPECT_EQ(Model().CurrentRound, 1);
    EXPECT_EQ(Model().FirstPlayerIndex, 1);
    EXPECT_EQ(screen->playerTotal, 0);
    EXPECT_EQ(screen->opponentTotal, 0);
    EXPECT_EQ(screen->round, 1);
    // Compared as a pair, so the name or the avatar alone may repeat.
    EXPECT_NE(std::pair(screen->opponentName, screen->opponentAvatar), std::pair(firstOpponent, firstAvatar));
    EXPECT_EQ(std::count(analytics->events.begin(), analytics->events.end(), "game_start"), 1);
    EXPECT_EQ(screen->appearAnimations, 1);
    // The pause handler must hold the new match's own model, the same object and not a copy, or a
    // pause would save something other than the running match.
    EXPECT_EQ(pause->model.get(), inGame->GameModel());
}

}  // namespace
}  // namespace InGameTesting

namespace InGameTesting {
namespace {

TEST_F(InGameFixture, TheEndGameStateShowsNothingOnceItsEntryIsCancelledAndHidesOnlyWhatItShowed) {
    EndGameState state(ui);
    Engine::CancellationTokenSource cancelled;
    cancelled.Cancel();
    // GetResult is called with no frame stepped, so the cancelled routine has to finish at once.
    state.ShowEndGameScreenAsync(cancelled.Token()).GetResult();
    // Nothing was shown, so this exit must not hide anything; the call list stays empty.
    state.OnExit();
    EXPECT_TRUE(ui->calls.empty());

    state.OnEnter();
    EXPECT_EQ(ui->calls, std::vector<std::string>{"show end-game animated"});
    state.OnExit();
    EXPECT_EQ(ui->calls.back(), "hide end-game");
    state.OnExit();
    EXPECT_EQ(ui->calls.size(), 2u) << "a second exit hides nothing";
}

}  // namespace
}  // namespace InGameTesting
