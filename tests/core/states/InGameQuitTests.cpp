#include "InGameFixture.h"

#include "core/save/MOXSaveHelper.h"

namespace InGameTesting {
namespace {

// The windows around the way out of a match: between the quit confirm and the state's exit, and between
// the end of the match and the End Game state.
class InGameQuitTest : public InGameFixture {
public:
    // A paused match of the last round, saved in `phase` with the computer to move and the player first,
    // so that the computer's turn closes the match.
    void SaveLastRound(ETurnPhase phase) {
        MOXGameModel model;
        model.Phase = phase;
        model.ActivePlayerIndex = 1;
        model.FirstPlayerIndex = 0;
        model.CurrentRound = 3;
        model.Player().CloseTile(11);
        model.Player().RoundScore = 12;
        model.Player().TotalScore = 10;
        model.Opponent().TotalScore = 20;
        if (phase == ETurnPhase::RoundEnded) model.Opponent().CloseTile(10);
        model.Opponent().Name = "Quinn";
        model.LastDiceRoll = {5, 6};
        MOXSaveHelper::WriteToSaveData(model, *record);
    }
};

TEST_F(InGameQuitTest, ConfirmingTheQuitStopsTheMatchAndThePauseHandlerLetsItGo) {
    SaveLastRound(ETurnPhase::AIThinking);
    QueueComputerRolls({12, 11});
    Enter();
    ASSERT_TRUE(StepUntil([&] { return PhaseIs(ETurnPhase::AIThinking); }, 2.0));
    Step(0.3);  // the computer's last turn is waiting to roll

    screen->PressBack();
    ASSERT_TRUE(quit->visible);
    quit->Confirm();
    ASSERT_EQ(navigator->loads.size(), 1u);
    const MOXGameModel before = Model();
    const int entries = PhaseEntries();

    // The main menu takes its time to load; meanwhile the match neither plays on nor takes requests...
    Step(10.0);
    bus->NotifyRollRequested();
    bus->NotifyScoreRequested();
    bus->NotifyTileToggled(0);
    bus->NotifyDiceRollCompleted(3, 4);
    screen->PressBack();
    Step(10.0);
    EXPECT_EQ(PhaseEntries(), entries);
    EXPECT_EQ(Model().Phase, before.Phase);
    EXPECT_EQ(Model().Opponent().OpenTiles, before.Opponent().OpenTiles);
    EXPECT_EQ(Model().Opponent().TotalScore, before.Opponent().TotalScore);
    EXPECT_EQ(fsm->CurrentState(), inGame.get()) << "the result is not written and the End Game state not entered";
    EXPECT_EQ(std::count(ui->calls.begin(), ui->calls.end(), "show end-game animated"), 0);
    EXPECT_EQ(std::count(ui->calls.begin(), ui->calls.end(), "show quit animated"), 1);
    EXPECT_EQ(session->GetLastSessionOpponentScore(), 0);

    // ...and a pause of the app saves no match that the player has quit.
    pause->Pause();
    EXPECT_EQ(pause->pausedSaves, 0);
    EXPECT_FALSE(repository->HasSavedGame());

    Leave();  // the main menu is up
    Step(1.0);
    EXPECT_EQ(PhaseEntries(), entries);
    EXPECT_EQ(fsm->CurrentState(), elsewhere.get());
}

TEST_F(InGameQuitTest, OnceTheMatchIsOverBackOpensNoPopupOverTheEndOfMatchOverlay) {
    SaveLastRound(ETurnPhase::RoundEnded);
    Enter();
    // The effects of the last turn are still listed among the shown overlays, so their hiding takes frames.
    ui->MarkShown("busted-anim-overlay");
    ui->MarkShown("score-commit-overlay");
    ASSERT_TRUE(StepUntil([&] { return PhaseIs(ETurnPhase::GameOver); }, 3.0));

    screen->PressBack();
    bus->NotifyRollRequested();
    ASSERT_TRUE(StepUntil([&] { return fsm->CurrentState() == endGame.get(); }, 2.0));
    Step(0.5);
    EXPECT_FALSE(quit->visible);
    EXPECT_EQ(ui->Transients(), std::vector<std::string>{"end-game"});
    EXPECT_TRUE(endOverlay->visible);
}

}  // namespace
}  // namespace InGameTesting
