#include "app/GameComposition.h"
#include "core/composition/InGameSceneScope.h"
#include "core/composition/MainMenuSceneScope.h"
#include "core/composition/ProjectScope.h"
#include "core/states/GameStateMachineController.h"
#include "core/states/InGameState.h"
#include "core/states/MainMenuState.h"
#include "engine/core/Log.h"
#include "engine/di/LifetimeScope.h"
#include "engine/scene/SceneManager.h"
#include "save/records/IMOXPlayerDataData.h"
#include "save/service/ISaveSystemService.h"
#include "support/SceneHost.h"
#include "support/TestApp.h"
#include "ui/IUISystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using namespace ZAV::Runtime::Core;

// One run of the game on a data folder, stepped on the manual clock.
struct GameRun {
    explicit GameRun(const std::filesystem::path& folder)
        : host(TestSupport::HeadlessOptions(folder)), game(host.App(), host.Scenes()) {}

    Engine::Resolver& Root() { return game.Root()->GetResolver(); }
    const IState* State() { return Root().Resolve<GameStateMachineController>()->Machine()->CurrentState(); }
    // Frames until the state is of type T (the save load runs on worker threads, so real time passes too).
    template <typename T>
    bool StepUntilState(int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            host.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (dynamic_cast<const T*>(State()) != nullptr) return true;
        }
        return false;
    }

    TestSupport::SceneHost host;
    DiceGame::GameComposition game;
};

TEST(GameStart, AFreshDataFolderBootsThroughTheLoadingScreenIntoTheInGameScene) {
    TestSupport::TempFolder folder;
    Engine::LogCapture log;
    GameRun run(folder.Path());
    EXPECT_EQ(run.host.Scenes().GetActiveScene().Name(), "LoadingScene");
    auto ui = run.Root().Resolve<ZAV::Runtime::Services::IUISystem>();
    for (int i = 0; i < 300 && ui->CurrentScreenId() != std::string("loading"); ++i) {
        run.host.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(ui->CurrentScreenId(), std::string("loading"));
    EXPECT_FALSE(dynamic_cast<const InGameState*>(run.State())) << "the match waits for the loading sequence";

    ASSERT_TRUE(run.StepUntilState<InGameState>());
    EXPECT_EQ(run.host.Scenes().GetActiveScene().Name(), "InGameScene");
    EXPECT_NE(Engine::LifetimeScope::Find<InGameSceneScope>(), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogKind::Log,
                             "[LoadingSceneBootstrapper] Tutorial is pending, transitioning directly to InGame."));
}

TEST(GameStart, AFolderWithTheTutorialSeenGoesToTheMainMenuScene) {
    TestSupport::TempFolder folder;
    {
        GameRun first(folder.Path());
        ASSERT_TRUE(first.StepUntilState<InGameState>());
        first.Root().Resolve<ZAV::SaveSystem::IMOXPlayerDataData>()->SetTutorialSeen(true);
        auto saving = first.Root().Resolve<ZAV::SaveSystem::ISaveSystemService>()->SaveAllData(false);
        for (int i = 0; i < 2000 && !saving.IsCompleted(); ++i) {
            first.host.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(saving.IsCompleted());
        ASSERT_TRUE(saving.GetResult());
    }
    Engine::LogCapture log;
    GameRun second(folder.Path());
    ASSERT_TRUE(second.StepUntilState<MainMenuState>());
    EXPECT_EQ(second.host.Scenes().GetActiveScene().Name(), "MainMenuScene");
    auto ui = second.Root().Resolve<ZAV::Runtime::Services::IUISystem>();
    for (int i = 0; i < 300 && ui->CurrentScreenId() != std::string("main-menu"); ++i) {
        second.host.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(ui->CurrentScreenId(), std::string("main-menu"));
    EXPECT_FALSE(
        log.Contains(Engine::LogKind::Warning, "[MainMenuState] Failed to spawn MainMenuScreen via UI system."));
    EXPECT_FALSE(log.ContainsSubstring(Engine::LogKind::Log, "transitioning directly to InGame"));
}

}  // namespace
