// The first match as a new player sees it, drawn by the software renderer at the small and the reference
// portrait sizes into the test's working folder for a person to look at: coach steps that explain, that
// light the Roll button, a tile and the free Reroll, the question Back asks over a step, and the
// end-of-match overlay before and after its claim.

#include "app/TableFlow.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace TableFlow;

TEST(TutorialScreenshots, CoachStepsAndTheEndOfMatchAtBothSizes) {
    for (const auto& [width, height] : {std::pair{540, 960}, std::pair{1080, 1920}}) {
        const std::string suffix = "_" + std::to_string(width) + "x" + std::to_string(height) + ".png";
        SCOPED_TRACE(suffix);
        TestSupport::TempFolder folder;
        GameRun run(folder.Path(), Engine::RendererKind::Software, width, height);
        ASSERT_TRUE(run.StepUntil([&] { return run.Model() != nullptr; }));

        // Each step is taken once it is fully up; the pictured ones are drawn first.
        std::set<int> pictured;
        double nextTap = 0;
        ASSERT_TRUE(run.StepUntil(
            [&] {
                if (run.StateAs<EndGameState>() != nullptr) return true;
                if (run.App().GetTime().GameTime() < nextTap) return false;
                const int step = run.CoachStep();
                if ((step == 1 || step == 3 || step == 5 || step == 13) && !pictured.count(step)) {
                    run.StepGameSeconds(0.5);
                    EXPECT_TRUE(run.Ui().Screenshot("coach_step_" + std::to_string(step) + suffix));
                    pictured.insert(step);
                    if (step == 3) {
                        // Back on a step asks to leave, over the step; Back again stays.
                        run.PressBack();
                        EXPECT_TRUE(run.Ui().Screenshot("coach_step_3_back" + suffix));
                        run.PressBack();
                    }
                }
                if (run.TapCoach() || run.TapNextMove()) nextTap = run.App().GetTime().GameTime() + 0.4;
                return false;
            },
            240.0));
        EXPECT_EQ(pictured, (std::set<int>{1, 3, 5, 13}));

        ASSERT_TRUE(run.StepUntil([&] { return run.Tappable("ClaimButton"); }));
        run.StepGameSeconds(0.5);
        EXPECT_TRUE(run.Ui().Screenshot("end_of_match" + suffix));
        ASSERT_TRUE(run.Ui().Tap("ClaimButton"));
        ASSERT_TRUE(run.StepUntil([&] { return run.Tappable("HomeButton"); }));
        run.StepGameSeconds(0.5);
        EXPECT_TRUE(run.Ui().Screenshot("end_of_match_claimed" + suffix));
    }
}

}  // namespace
