// Matches played through the real game, tapped as a player taps: a whole match to game over, and a match
// paused mid-turn whose next run, on the same data folder, goes on from where it stopped.

#include <nlohmann/json.hpp>
#include "app/TableFlow.h"
#include "core/states/EndGameState.h"
#include "core/states/MainMenuState.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace {

using namespace TableFlow;

// What the main menu's Play starts: the move to the in-game scene, and the table up with its first roll offered.
void StartMatchFromMenu(GameRun& run) {
    ASSERT_TRUE(run.StepUntil([&] { return run.StateAs<MainMenuState>() != nullptr; }));
    run.TransitionToTheTable();
    ASSERT_TRUE(run.StepUntil([&] { return run.Screen() != nullptr && run.Model() != nullptr; }));
}

std::set<std::string> EventNames(const std::filesystem::path& file) {
    std::set<std::string> names;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        auto json = nlohmann::json::parse(line, nullptr, false);
        if (json.is_object() && json.contains("name")) names.insert(json["name"].get<std::string>());
    }
    return names;
}

TEST(InGameFlow, AWholeMatchIsPlayedByTapsToGameOver) {
    TestSupport::TempFolder folder;
    ASSERT_NO_FATAL_FAILURE(PrepareReturningPlayer(folder.Path()));
    GameRun run(folder.Path());
    StartMatchFromMenu(run);
    ASSERT_EQ(run.Model()->TotalRounds, 3) << "not the one-round tutorial";

    int taps = 0;
    const bool over = run.StepUntil(
        [&] {
            if (run.StateAs<EndGameState>() != nullptr || run.InPhase(ETurnPhase::GameOver)) return true;
            if (run.TapNextMove()) ++taps;
            return false;
        },
        240.0);
    ASSERT_TRUE(over) << "after " << taps << " taps, phase " << (run.Model() ? ToString(run.Model()->Phase) : "none");
    EXPECT_GT(taps, 6) << "three rounds take at least a roll and a tile each";
    ASSERT_TRUE(run.StepUntil([&] { return run.StateAs<EndGameState>() != nullptr; }));

    // What the match told the analytics service reached the data folder's events file.
    ASSERT_TRUE(run.StepUntil(
        [&] {
            auto names = EventNames(folder.Path() / "analytics_events.jsonl");
            return names.count("matchmake_start") && names.count("game_start") && names.count("button_clicked") &&
                   names.count("screen_view_custom");
        },
        20.0))
        << "events seen: " << [&] {
               std::string all;
               for (const auto& name : EventNames(folder.Path() / "analytics_events.jsonl")) all += name + " ";
               return all;
           }();
}

TEST(InGameFlow, AMatchPausedMidTurnResumesInTheNextRunWithTheSameBoardsScoresAndPhase) {
    TestSupport::TempFolder folder;
    ASSERT_NO_FATAL_FAILURE(PrepareReturningPlayer(folder.Path()));
    MOXGameModel before;
    {
        GameRun run(folder.Path());
        StartMatchFromMenu(run);
        // Into the player's turn: a roll tapped, one tile shut, the rest of the roll still to place; or, on a
        // roll the first tile settles, the next roll's selection.
        const bool midTurn = run.StepUntil(
            [&] {
                const auto* model = run.Model();
                if (model && model->Phase == ETurnPhase::WaitingForTileSelection &&
                    model->ActivePlayerIndex == MOXGameModel::PLAYER_INDEX &&
                    model->RemainingDiceValue < model->GetDiceTotal() && model->RemainingDiceValue > 0) {
                    return true;
                }
                run.TapNextMove();
                return false;
            },
            120.0);
        ASSERT_TRUE(midTurn);
        run.StepGameSeconds(1.0);  // the flying value has landed
        before = *run.Model();
        run.App().SetPaused(true);
        ASSERT_TRUE(run.SaveNow()) << "the pause's write has gone through the save gate";
    }  // the process ends here, paused

    GameRun next(folder.Path());
    ASSERT_TRUE(next.StepUntil([&] { return next.Screen() != nullptr && next.InPhase(before.Phase); }))
        << "the next run goes straight back into the match";
    const MOXGameModel& after = *next.Model();
    EXPECT_EQ(after.Player().OpenTiles, before.Player().OpenTiles);
    EXPECT_EQ(after.Opponent().OpenTiles, before.Opponent().OpenTiles);
    EXPECT_EQ(after.Player().TotalScore, before.Player().TotalScore);
    EXPECT_EQ(after.Opponent().TotalScore, before.Opponent().TotalScore);
    EXPECT_EQ(after.Player().GetPendingRoundScore(), before.Player().GetPendingRoundScore());
    EXPECT_EQ(after.CurrentRound, before.CurrentRound);
    EXPECT_EQ(after.RemainingDiceValue, before.RemainingDiceValue);
    EXPECT_EQ(after.LastDiceRoll, before.LastDiceRoll);
    EXPECT_EQ(after.Opponent().Name, before.Opponent().Name);

    // The table shows it: the shut tiles are shut, the saved dice are up, and the match goes on by taps.
    const auto& tiles = next.Screen()->PlayerTiles();
    for (size_t i = 0; i < tiles.size(); ++i) EXPECT_EQ(tiles[i]->IsOpen(), before.Player().OpenTiles[i]) << i;
    EXPECT_TRUE(next.StepUntil([&] { return next.Screen()->GetLastDice1() == before.LastDiceRoll[0]; }))
        << "the saved roll is shown again once the table has appeared";
    EXPECT_TRUE(next.StepUntil(
        [&] { return next.TapNextMove() && next.Model()->RemainingDiceValue != before.RemainingDiceValue; }, 30.0));
}

TEST(InGameFlow, TheTableSpeaksTheStoredLanguage) {
    struct Case {
        const char* language;
        const char* round;
        const char* roll;
        const char* total;
        const char* reroll;
        const char* chooseTiles;
    };
    const Case cases[] = {
        {"de-DE", "Runde 1/3", "Würfeln", "GESAMT", "Neu würfeln <sprite=0>25", "Wähle Felder zum Schließen"},
        {"tr-TR", "Tur 1/3", "Zar At", "TOPLAM", "Yeniden At <sprite=0>25", "Kapatılacak taşları seç"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        TestSupport::TempFolder folder;
        ASSERT_NO_FATAL_FAILURE(PrepareReturningPlayer(folder.Path()));
        GameRun run(folder.Path(), Engine::RendererKind::Null, 540, 960, c.language);
        StartMatchFromMenu(run);
        ASSERT_TRUE(run.StepUntil([&] { return run.Tappable("RollButton"); }));
        auto text = [&](const char* path) {
            auto* found = run.Screen()->GetTransform().Find(path);
            auto* label = found ? found->GetGameObject().GetComponent<Engine::Text>() : nullptr;
            return label ? label->GetText() : std::string("<none>");
        };
        EXPECT_EQ(text("RoundText"), c.round);
        EXPECT_EQ(text("RollButton/Caption"), c.roll);
        EXPECT_EQ(text("PlayerPanel/TotalCaption"), c.total);
        EXPECT_EQ(text("RerollButton/Caption"), c.reroll);
        ASSERT_TRUE(run.Ui().Tap("RollButton"));
        ASSERT_TRUE(run.StepUntil([&] {
            return run.InPhase(ETurnPhase::WaitingForTileSelection) ||
                   run.InPhase(ETurnPhase::WaitingForBustedDecision);
        }));
        if (run.InPhase(ETurnPhase::WaitingForTileSelection)) {
            EXPECT_EQ(text("TurnInfoText"), c.chooseTiles);
        }
    }
}

TEST(InGameFlow, AFreshDataFolderPlaysTheWholeTutorialMatchByTapsToItsEnd) {
    TestSupport::TempFolder folder;
    GameRun run(folder.Path());
    ASSERT_TRUE(run.StepUntil([&] { return run.Screen() != nullptr && run.Model() != nullptr; }));
    EXPECT_EQ(run.Model()->TotalRounds, 1) << "the tutorial match has one round";

    std::set<int> steps;
    double nextTap = 0;
    const bool over = run.StepUntil(
        [&] {
            if (run.StateAs<EndGameState>() != nullptr || run.InPhase(ETurnPhase::GameOver)) return true;
            if (const int step = run.CoachStep()) steps.insert(step);
            // One tap at a time, a little apart, as a person reads the coach and then taps.
            if (run.App().GetTime().GameTime() < nextTap) return false;
            if (run.TapCoach() || run.TapNextMove()) nextTap = run.App().GetTime().GameTime() + 0.4;
            return false;
        },
        240.0);
    ASSERT_TRUE(over) << "phase " << (run.Model() ? ToString(run.Model()->Phase) : "none") << ", coach step "
                      << run.CoachStep();
    EXPECT_EQ(steps, (std::set<int>{1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13})) << "every coach step was shown";
    EXPECT_TRUE(run.Root().Resolve<ZAV::SaveSystem::IMOXPlayerDataData>()->GetTutorialSeen());
}

// A pause before the first round began (here during matchmaking) saves nothing the next start would have
// to refuse: that start goes to the main menu, as it would after any match that has not begun.
TEST(InGameFlow, AMatchPausedBeforeItsFirstRoundIsNotTakenUpAgainAtTheNextStart) {
    TestSupport::TempFolder folder;
    ASSERT_NO_FATAL_FAILURE(PrepareReturningPlayer(folder.Path()));
    {
        GameRun run(folder.Path());
        ASSERT_TRUE(run.StepUntil([&] { return run.StateAs<MainMenuState>() != nullptr; }));
        run.TransitionToTheTable();
        ASSERT_TRUE(run.StepUntil([&] { return run.Model() != nullptr && run.Shown("MatchmakeOverlay"); }));
        ASSERT_EQ(run.Model()->CurrentRound, 0);
        run.App().SetPaused(true);
        ASSERT_TRUE(run.SaveNow());
    }
    GameRun next(folder.Path());
    EXPECT_TRUE(next.ReachMainMenu());
    EXPECT_EQ(next.Match(), nullptr);
}

}  // namespace
