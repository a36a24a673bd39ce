/*
 * Boots the game on a temporary data folder and checks which scene it settles in. With nothing
 * saved, the loading screen leads into the in-game scene; with the tutorial recorded as seen, it
 * leads to the main menu. The second case needs two runs in turn on one folder, the first writing
 * the save that the second reads. Captured log lines confirm which branch was taken.
 */
#include "app/TableFlow.h"
#include "core/composition/InGameSceneScope.h"
#include "core/composition/MainMenuSceneScope.h"
#include "core/states/InGameState.h"
#include "core/states/MainMenuState.h"
#include "engine/core/Log.h"
#include "engine/di/LifetimeScope.h"
#include "save/records/IMOXPlayerDataData.h"
#include "ui/system/IUISystem.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace TableFlow;

TEST(GameStart, AFreshDataFolderBootsThroughTheLoadingScreenIntoTheInGameScene) {
    TestSupport::TempFolder folder;
    // Set up before the run, so messages logged while the game boots are captured too.
    Engine::LogCapture log;
    GameRun run(folder.Path());
    EXPECT_EQ(run.Scenes().GetActiveScene().Name(), "LoadingScene");
    auto ui = run.Root().Resolve<ZAV::Runtime::Services::IUISystem>();
    run.StepUntil([&] { return ui->CurrentScreenId() == std::string("loading"); });
    EXPECT_EQ(ui->CurrentScreenId(), std::string("loading"));
    EXPECT_FALSE(dynamic_cast<const InGameState*>(run.State())) << "the match waits for the loading sequence";

    ASSERT_TRUE(run.StepUntil([&] { return run.StateAs<InGameState>() != nullptr; }));
    EXPECT_EQ(run.Scenes().GetActiveScene().Name(), "InGameScene");
    EXPECT_NE(Engine::LifetimeScope::Find<InGameSceneScope>(), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogKind::Log,
                             "[LoadingSceneBootstrapper] Tutorial is pending, transitioning directly to InGame."));
}

TEST(GameStart, AFolderWithTheTutorialSeenGoesToTheMainMenuScene) {
    TestSupport::TempFolder folder;
    {
        // This scope ends the first run before the second opens the same folder.
        GameRun first(folder.Path());
        ASSERT_TRUE(first.StepUntil([&] { return first.StateAs<InGameState>() != nullptr; }));
        // Sets the flag directly, which spares playing the tutorial; SaveNow then has to succeed
        // for the second run to find it.
        first.Root().Resolve<ZAV::SaveSystem::IMOXPlayerDataData>()->SetTutorialSeen(true);
        ASSERT_TRUE(first.SaveNow());
    }
    // Created after the first run, whose own move to InGame would otherwise break the last check.
    Engine::LogCapture log;
    GameRun second(folder.Path());
    ASSERT_TRUE(second.StepUntil([&] { return second.StateAs<MainMenuState>() != nullptr; }));
    EXPECT_EQ(second.Scenes().GetActiveScene().Name(), "MainMenuScene");
    auto ui = second.Root().Resolve<ZAV::Runtime::Services::IUISystem>();
    second.StepUntil([&] { return ui->CurrentScreenId() == std::string("main-menu"); });
    EXPECT_EQ(ui->CurrentScreenId(), std::string("main-menu"));
    EXPECT_FALSE(
        log.Contains(Engine::LogKind::Warning, "[MainMenuState] Failed to spawn MainMenuScreen via UI system."));
    EXPECT_FALSE(log.ContainsSubstring(Engine::LogKind::Log, "transitioning directly to InGame"));
}

}  // namespace
