// The table as a player sees it during a match, drawn by the software renderer at the small and the
// reference portrait sizes into the test's working folder for a person to look at: a turn start, a hint on
// a tile, a bust with Score and Reroll, and the quit question over it; and all of it once more in German.

#include "app/TableFlow.h"
#include "core/states/MainMenuState.h"
#include "save/records/IMOXPlayerDataData.h"

#include <gtest/gtest.h>

namespace {

using namespace TableFlow;

TEST(InGameScreenshots, TurnStartHintAndBustAtBothSizes) {
    struct Size {
        int width, height;
        const char* language;
    };
    // German too: its captions are the longest.
    for (const Size size : {Size{540, 960, ""}, Size{1080, 1920, ""}, Size{540, 960, "de-DE"}}) {
        const std::string suffix = "_" + std::to_string(size.width) + "x" + std::to_string(size.height) +
                                   (*size.language ? std::string("_") + size.language : "") + ".png";
        SCOPED_TRACE(suffix);
        TestSupport::TempFolder folder;
        // Enough gold for a reroll, so the bust shows the priced caption as a player who can pay sees it.
        ASSERT_NO_FATAL_FAILURE(PrepareReturningPlayer(folder.Path(), [](GameRun& first) {
            first.Root().Resolve<ZAV::SaveSystem::IMOXPlayerDataData>()->SetGold(120);
        }));
        GameRun run(folder.Path(), Engine::RendererKind::Software, size.width, size.height, size.language);
        ASSERT_TRUE(run.StepUntil([&] { return run.StateAs<MainMenuState>() != nullptr; }));
        run.TransitionToTheTable();
        ASSERT_TRUE(run.StepUntil([&] { return run.Tappable("RollButton"); }, 60.0));
        run.StepGameSeconds(0.6);
        EXPECT_TRUE(run.Ui().Screenshot("table_turn_start" + suffix));

        ASSERT_TRUE(run.Ui().Tap("RollButton"));
        ASSERT_TRUE(run.StepUntil([&] { return run.InPhase(ETurnPhase::WaitingForTileSelection); }, 60.0));
        // Five idle seconds bring the hint; its green is fullest a quarter second into the pulse.
        run.StepGameSeconds(5.3);
        EXPECT_TRUE(run.Ui().Screenshot("table_hint" + suffix));

        ASSERT_TRUE(run.StepUntil(
            [&] {
                if (run.Tappable("ScoreButton")) return true;
                run.TapNextMove();
                return false;
            },
            120.0));
        run.StepGameSeconds(0.4);
        EXPECT_TRUE(run.Ui().Screenshot("table_bust" + suffix));

        // The way out asks first, over the table and its dice.
        ASSERT_TRUE(run.Ui().Tap("BackButton"));
        run.StepGameSeconds(0.6);
        EXPECT_TRUE(run.Ui().Screenshot("table_quit" + suffix));
    }
}

}  // namespace
