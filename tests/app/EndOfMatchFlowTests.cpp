// The whole game, headless, from a won match to the end-of-match overlay: Claim and New game tapped as a
// player would, and the gold and experience the claim paid read back by a new run on the same data folder.
// The match is ended the way its driver ends one (the result recorded, then the End Game state), because a
// win by taps depends on the dice; everything after that goes through the real overlay and UI.

#include "app/GameComposition.h"
#include "config/EconomyConfigSO.h"
#include "config/ProgressionConfigSO.h"
#include "core/composition/ProjectScope.h"
#include "core/states/EndGameState.h"
#include "core/states/GameStateMachineController.h"
#include "core/states/IGameStateMachineController.h"
#include "core/states/InGameState.h"
#include "engine/di/LifetimeScope.h"
#include "engine/di/Resolver.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UIAutomation.h"
#include "save/records/IMOXInGameStateData.h"
#include "save/records/IMOXPlayerDataData.h"
#include "save/records/ISessionDataData.h"
#include "save/service/ISaveSystemService.h"
#include "support/SceneHost.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

using namespace ZAV::Runtime::Core;
using Clock = std::chrono::steady_clock;

// The whole flow must finish in this much wall time, on a loaded machine too.
constexpr auto WALL_LIMIT = std::chrono::seconds(90);

struct GameRun {
    explicit GameRun(const std::filesystem::path& folder)
        : host(TestSupport::HeadlessOptions(folder)), game(host.App(), host.Scenes()) {}

    Engine::Resolver& Root() { return game.Root()->GetResolver(); }
    const IState* State() { return Root().Resolve<GameStateMachineController>()->Machine()->CurrentState(); }
    Engine::UIAutomation& Ui() { return host.Runtime().Automation(); }
    // Frames (with a little real time for the save's worker threads) until the condition holds.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 1500) {
        for (int i = 0; i < maxFrames && Clock::now() < deadline; ++i) {
            if (done()) return true;
            host.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    template <typename T>
    bool StepUntilState() {
        return StepUntil([&] { return dynamic_cast<const T*>(State()) != nullptr; });
    }
    bool Save() {
        auto saving = Root().Resolve<ZAV::SaveSystem::ISaveSystemService>()->SaveAllData(false);
        return StepUntil([&] { return saving.IsCompleted(); }) && saving.GetResult();
    }

    Clock::time_point deadline = Clock::now() + WALL_LIMIT;
    TestSupport::SceneHost host;
    DiceGame::GameComposition game;
};

TEST(EndOfMatchFlow, AWonMatchClaimedAndANewGameKeepTheRewardsInTheSave) {
    TestSupport::TempFolder folder;
    int64_t goldAfter = 0;
    int levelAfter = 0;
    int experienceAfter = 0;
    {
        GameRun run(folder.Path());
        ASSERT_TRUE(run.StepUntilState<InGameState>());
        auto player = run.Root().Resolve<ZAV::SaveSystem::IMOXPlayerDataData>();
        auto session = run.Root().Resolve<ZAV::SaveSystem::ISessionDataData>();
        auto match = run.Root().Resolve<ZAV::SaveSystem::IMOXInGameStateData>();
        const auto economy = run.Root().Resolve<EconomyConfigSO>();
        const auto progression = run.Root().Resolve<ProgressionConfigSO>();
        player->SetGold(40);
        player->SetLevel(1);
        player->SetExperience(60);

        // Game over, as the match driver records it.
        session->SetWonLastSession(true);
        session->SetLastSessionScore(61);
        session->SetLastSessionOpponentScore(44);
        match->SetOpponentName(std::string("Riley"));
        run.Root().Resolve<IGameStateMachineController>()->ChangeState<EndGameState>();

        ASSERT_TRUE(run.StepUntil([&] { return run.Ui().Find("ClaimButton") != nullptr; }));
        ASSERT_TRUE(run.StepUntil([&] { return run.Ui().IsTappable(*run.Ui().Find("ClaimButton")); }));
        EXPECT_EQ(run.Ui().ReadText("Title"), "Victory");
        EXPECT_EQ(run.Ui().ReadText("OpponentCard/Name"), "Riley");
        ASSERT_TRUE(run.Ui().Tap("ClaimButton"));
        ASSERT_TRUE(run.StepUntil([&] {
            auto* next = run.Ui().Find("NewGameButton");
            return next && run.Ui().IsTappable(*next);
        }));
        goldAfter = 40 + economy->WinGoldReward;
        EXPECT_EQ(player->GetGold(), goldAfter);
        EXPECT_EQ(run.Ui().ReadText("Balance/Amount"), std::to_string(goldAfter));
        // 60 + the win's experience, over as many levels as it reaches.
        int level = 1;
        int experience = 60 + progression->GetXPReward(true);
        while (experience >= progression->GetXPRequiredForLevel(level) && level < progression->MaxLevel) {
            experience -= progression->GetXPRequiredForLevel(level++);
        }
        levelAfter = level;
        experienceAfter = experience;
        EXPECT_EQ(player->GetLevel(), levelAfter);
        EXPECT_EQ(player->GetExperience(), experienceAfter);

        ASSERT_TRUE(run.Ui().Tap("NewGameButton"));
        ASSERT_TRUE(run.StepUntilState<InGameState>());
        // Leaving the End Game state hides the overlay; the new match runs in the same scene.
        EXPECT_TRUE(run.StepUntil([&] {
            auto* next = run.Ui().Find("NewGameButton");
            return !next || !run.Ui().IsTappable(*next);
        }));
        EXPECT_EQ(run.host.Scenes().GetActiveScene().Name(), "InGameScene");
        ASSERT_TRUE(run.Save());
    }
    GameRun again(folder.Path());
    auto player = again.Root().Resolve<ZAV::SaveSystem::IMOXPlayerDataData>();
    auto save = again.Root().Resolve<ZAV::SaveSystem::ISaveSystemService>();
    ASSERT_TRUE(again.StepUntil([&] { return save->IsAllDataLoaded(); }));
    // Run on into the match as a player would: a game torn down while the table's art still loads
    // resumes those loads after their loader has gone.
    ASSERT_TRUE(again.StepUntilState<InGameState>());
    EXPECT_EQ(player->GetGold(), goldAfter);
    EXPECT_EQ(player->GetLevel(), levelAfter);
    EXPECT_EQ(player->GetExperience(), experienceAfter);
}

}  // namespace
