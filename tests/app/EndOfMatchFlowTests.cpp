// The whole game, headless, tapped as a player taps: matches played to game over until one is won, each
// ending on the end-of-match overlay with Claim and then New game, and the gold and experience the claims
// paid read back by a new run on the same data folder.

#include "app/TableFlow.h"
#include "config/EconomyConfigSO.h"
#include "config/ProgressionConfigSO.h"
#include "core/states/EndGameState.h"
#include "core/states/MainMenuState.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasSystem.h"
#include "game_ui/MOXInGameScreen.h"
#include "game_ui/MOXTile.h"
#include "save/records/IMOXPlayerDataData.h"
#include "save/records/ISessionDataData.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

using namespace TableFlow;

// A dozen matches are plenty for the player below to win one; each takes a few seconds at most.
constexpr int MAX_MATCHES = 12;

// A player who shuts the highest tile the table accepts (the shut tiles are the round's points) and
// commits at a bust.
bool TapBestMove(GameRun& run) {
    if (run.Tappable("RollButton")) return run.Ui().Tap("RollButton");
    if (run.InPhase(ETurnPhase::WaitingForTileSelection)) {
        auto* screen = run.Screen();
        auto* state = run.Match();
        if (!screen || !state) return false;
        const auto& tiles = screen->PlayerTiles();
        for (size_t i = tiles.size(); i-- > 0;) {
            auto* tile = tiles[i].Get();
            if (tile && tile->IsOpen() && state->CanHandleTileToggle(static_cast<int32_t>(i)) &&
                run.Ui().IsTappable(tile->GetGameObject()) &&
                tile->GetGameObject().GetComponent<Engine::Button>()->IsInteractable()) {
                return run.Ui().Tap(tile->GetGameObject());
            }
        }
        return false;
    }
    if (run.Tappable("ScoreButton")) return run.Ui().Tap("ScoreButton");
    return false;
}

TEST(EndOfMatchFlow, MatchesEndOnTheOverlayAndAWinsClaimIsKeptInTheSave) {
    TestSupport::TempFolder folder;
    ASSERT_NO_FATAL_FAILURE(PrepareReturningPlayer(folder.Path()));
    Progress expected;
    {
        GameRun run(folder.Path());
        ASSERT_TRUE(run.StepUntil([&] { return run.StateAs<MainMenuState>() != nullptr; }));
        auto player = run.Root().Resolve<ZAV::SaveSystem::IMOXPlayerDataData>();
        auto session = run.Root().Resolve<ZAV::SaveSystem::ISessionDataData>();
        const auto economy = run.Root().Resolve<EconomyConfigSO>();
        const auto progression = run.Root().Resolve<ProgressionConfigSO>();
        run.TransitionToTheTable();

        bool won = false;
        for (int match = 1; match <= MAX_MATCHES && !won; ++match) {
            const std::string which = "match " + std::to_string(match);
            ASSERT_TRUE(run.StepUntil([&] { return run.Tappable("RollButton"); })) << which;
            ASSERT_TRUE(run.StepUntil(
                [&] {
                    if (run.StateAs<EndGameState>() != nullptr) return true;
                    TapBestMove(run);
                    return false;
                },
                120.0))
                << which;
            ASSERT_TRUE(run.StepUntil([&] { return run.Tappable("ClaimButton"); })) << which;
            won = session->GetWonLastSession();
            EXPECT_EQ(run.Ui().ReadText("Title"), won ? "Victory" : "Defeat") << which;
            EXPECT_EQ(run.Ui().ReadText("PlayerCard/Score"), std::to_string(session->GetLastSessionScore()));
            EXPECT_EQ(run.Ui().ReadText("OpponentCard/Score"), std::to_string(session->GetLastSessionOpponentScore()));

            const Progress before{player->GetGold(), player->GetLevel(), player->GetExperience()};
            const int64_t gold = won ? economy->WinGoldReward : economy->LoseGoldReward;
            expected = AfterClaim(before, gold, progression->GetXPReward(won), *progression);
            ASSERT_TRUE(run.Ui().Tap("ClaimButton"));
            EXPECT_EQ(player->GetGold(), before.gold + gold) << "the gold is paid before the coins fly";
            ASSERT_TRUE(run.StepUntil([&] { return run.Tappable("NewGameButton"); })) << which;
            EXPECT_EQ(player->GetGold(), expected.gold) << which;
            EXPECT_EQ(player->GetLevel(), expected.level) << which;
            EXPECT_EQ(player->GetExperience(), expected.experience) << which;
            EXPECT_EQ(run.Ui().ReadText("Balance/Amount"), std::to_string(expected.gold)) << which;

            // New game: the next match starts in the same scene, and the overlay is gone.
            ASSERT_TRUE(run.Ui().Tap("NewGameButton"));
            ASSERT_TRUE(run.StepUntil([&] { return run.Match() != nullptr && !run.Tappable("NewGameButton"); }))
                << which;
        }
        ASSERT_TRUE(won) << "no match of " << MAX_MATCHES << " was won";
        ASSERT_TRUE(run.SaveNow());
    }
    GameRun again(folder.Path());
    ASSERT_TRUE(again.StepUntil([&] { return again.StateAs<MainMenuState>() != nullptr; }));
    auto player = again.Root().Resolve<ZAV::SaveSystem::IMOXPlayerDataData>();
    EXPECT_EQ(player->GetGold(), expected.gold);
    EXPECT_EQ(player->GetLevel(), expected.level);
    EXPECT_EQ(player->GetExperience(), expected.experience);
}

// The overlay is made with the match and its pictures with it: neither the frame that ends the tutorial's
// match and puts the overlay up nor the frames of its entrance rasterise anything.
TEST(EndOfMatchFlow, TheOverlaysArtIsMadeBeforeTheMatchEnds) {
    TestSupport::TempFolder folder;
    GameRun run(folder.Path(), Engine::RendererKind::Software);
    ASSERT_TRUE(run.StepUntil([&] { return run.Model() != nullptr; }));
    const auto& sprites = run.Canvases().Sprites();
    int64_t before = sprites.Rasterisations();
    ASSERT_TRUE(run.StepUntil(
        [&] {
            if (run.StateAs<EndGameState>() != nullptr) return true;
            before = sprites.Rasterisations();
            if (!run.TapCoach()) run.TapNextMove();
            return false;
        },
        120.0))
        << "coach step " << run.CoachStep();
    EXPECT_EQ(sprites.Rasterisations(), before) << "in the frame that ended the match";
    before = sprites.Rasterisations();
    ASSERT_TRUE(run.StepUntil([&] { return run.Tappable("ClaimButton"); }));
    run.Ui().StepSeconds(1.0);
    EXPECT_EQ(sprites.Rasterisations(), before) << "during the entrance";
}

// Back on the end-of-match overlay leaves Claim, New game and Home where they are. A claim whose coin flight
// is cut short, by Back hiding the flight's overlay or by the overlay being switched off, still ends with
// everything paid and the way on shown.
TEST(EndOfMatchFlow, BackLeavesTheOverlayUpAndAClaimWhoseFlightIsCutShortStillPaysAndGoesOn) {
    const std::pair<const char*, std::function<void(GameRun&)>> cutOffs[] = {
        {"Back", [](GameRun& run) { run.PressBack(); }},
        {"switched off", [](GameRun& run) { run.Ui().Find("MoneyEarnAnimation")->SetActive(false); }},
    };
    for (const auto& [name, cutOff] : cutOffs) {
        SCOPED_TRACE(name);
        TestSupport::TempFolder folder;
        GameRun run(folder.Path());
        ASSERT_TRUE(run.StepUntil([&] { return run.Model() != nullptr; }));
        ASSERT_TRUE(run.PlayToTheEnd()) << "coach step " << run.CoachStep();
        ASSERT_TRUE(run.StepUntil([&] { return run.Tappable("ClaimButton"); }));

        run.PressBack();
        run.PressBack();
        EXPECT_TRUE(run.Shown("EndGameOverlay"));
        EXPECT_TRUE(run.Tappable("ClaimButton")) << "the rewards are still there to claim";

        auto player = run.Root().Resolve<ZAV::SaveSystem::IMOXPlayerDataData>();
        auto session = run.Root().Resolve<ZAV::SaveSystem::ISessionDataData>();
        const auto economy = run.Root().Resolve<EconomyConfigSO>();
        const auto progression = run.Root().Resolve<ProgressionConfigSO>();
        const bool won = session->GetWonLastSession();
        const Progress before{player->GetGold(), player->GetLevel(), player->GetExperience()};
        const Progress expected = AfterClaim(before, won ? economy->WinGoldReward : economy->LoseGoldReward,
                                             progression->GetXPReward(won), *progression);
        ASSERT_TRUE(run.Ui().Tap("ClaimButton"));
        ASSERT_TRUE(run.StepUntil([&] { return run.Shown("MoneyEarnAnimation"); }));
        run.StepGameSeconds(0.5);  // the coins are in the air
        cutOff(run);
        ASSERT_TRUE(run.StepUntil([&] { return run.Tappable("HomeButton"); }, 10.0)) << "the claim waited for ever";
        EXPECT_TRUE(run.Tappable("NewGameButton"));
        EXPECT_EQ(player->GetGold(), expected.gold);
        EXPECT_EQ(player->GetLevel(), expected.level);
        EXPECT_EQ(player->GetExperience(), expected.experience);
        EXPECT_EQ(run.Ui().ReadText("Balance/Amount"), std::to_string(expected.gold)) << "the count-up ended";

        run.PressBack();
        EXPECT_TRUE(run.Tappable("HomeButton")) << "the way on stays";
        ASSERT_TRUE(run.Ui().Tap("HomeButton"));
        EXPECT_TRUE(run.ReachMainMenu());
    }
}

}  // namespace
