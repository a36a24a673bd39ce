// A normal run says nothing alarming: a new player's tutorial, the menus and their popups, a match to its
// end and a returning start log no warning or error, and every element of the game's templates comes with
// its canvas group, so none has to be looked up.

#include "app/TableFlow.h"
#include "engine/core/Log.h"
#include "engine/ui/BackAction.h"
#include "scenes/ESceneId.h"
#include "scenes/IResourceLifecycleService.h"

#include <gtest/gtest.h>

namespace {

using namespace TableFlow;

std::string Alarming(const Engine::LogCapture& capture) {
    std::string out;
    for (const auto& line : capture.Lines()) {
        const bool alarming = line.kind == Engine::LogKind::Warning || line.kind == Engine::LogKind::Error ||
                              line.kind == Engine::LogKind::Exception ||
                              line.message.find("CanvasGroup is not assigned") != std::string::npos;
        if (alarming) out += std::string(Engine::ToString(line.kind)) + ": " + line.message + "\n";
    }
    return out;
}

void Tap(GameRun& run, const char* path) {
    ASSERT_TRUE(run.TapWhenTappable(path)) << path;
    run.StepGameSeconds(0.5);
}

void Back(GameRun& run) {
    Engine::BackAction::SimulatePress();
    run.StepGameSeconds(0.5);
}

void ClaimAndGoHome(GameRun& run) {
    ASSERT_TRUE(run.StepUntil([&] { return run.Tappable("ClaimButton"); }));
    ASSERT_TRUE(run.Ui().Tap("ClaimButton"));
    ASSERT_TRUE(run.StepUntil([&] { return run.Tappable("HomeButton"); }));
    ASSERT_TRUE(run.Ui().Tap("HomeButton"));
    ASSERT_TRUE(run.ReachMainMenu());
}

TEST(QuietRun, TutorialMenusAMatchAndARestartLogNoWarning) {
    TestSupport::TempFolder folder;
    Engine::LogCapture capture;
    {
        GameRun run(folder.Path());
        ASSERT_TRUE(run.StepUntil([&] { return run.Model() != nullptr; }));
        ASSERT_TRUE(run.PlayToTheEnd()) << "coach step " << run.CoachStep();
        ASSERT_NO_FATAL_FAILURE(ClaimAndGoHome(run));

        Tap(run, "TopBar/PlayerCard");
        Back(run);
        Tap(run, "TopBar/Settings");
        Back(run);
        Tap(run, "TabButton_1_Dice");
        Tap(run, "TabButton_2_Shop");
        Tap(run, "TabButton_0_Home");

        Tap(run, "HomePage/PlayButton");
        ASSERT_TRUE(run.PlayToTheEnd());
        // Home again, the menu preloads the match; the run ends once that is done (a quit in the middle of
        // a load is not what this run is about).
        using ZAV::Runtime::Services::ESceneId;
        bool matchPreloaded = false;
        auto resources = run.Root().Resolve<ZAV::Runtime::Services::IResourceLifecycleService>();
        auto preloaded = resources->SceneResourcesLoaded().Subscribe(
            [&](ESceneId scene, const auto&) { matchPreloaded |= scene == ESceneId::IN_GAME; });
        ASSERT_NO_FATAL_FAILURE(ClaimAndGoHome(run));
        ASSERT_TRUE(run.SaveNow());
        ASSERT_TRUE(run.StepUntil([&] { return matchPreloaded; }));
    }
    GameRun again(folder.Path());
    ASSERT_TRUE(again.ReachMainMenu());
    EXPECT_EQ(Alarming(capture), "");
}

}  // namespace
