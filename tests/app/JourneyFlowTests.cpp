// A new player's whole journey through the real game, by taps, on one data folder: the tutorial match and
// its claim, the main menu's profile and settings, the shop's checkout, a promotion and a dice face, and a
// match left halfway by quitting the game, resumed by the next start and finished. A last start reads all of
// it back.

#include "app/TableFlow.h"
#include "config/EconomyConfigSO.h"
#include "engine/mesh/Renderer.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/BackAction.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "save/records/IMOXAppSettingsData.h"
#include "save/records/IMOXPlayerDataData.h"
#include "save/records/IMOXStatisticsData.h"
#include "save/records/ISessionDataData.h"
#include "services/purchasing/Purchaser.h"
#include "widgets/ProfileWidget.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <cstdlib>

namespace {

using namespace TableFlow;

std::string TextOf(Engine::GameObject& parent, const char* child) {
    auto* found = parent.GetTransform().Find(child);
    auto* text = found ? found->GetGameObject().GetComponent<Engine::Text>() : nullptr;
    return text ? text->GetText() : std::string("<none>");
}

// The journey runs on the null renderer; DICEGAME_JOURNEY_RENDERER=software draws every frame into pixels,
// which is how its peak memory is measured (bench/ProcessBench).
Engine::RendererKind JourneyRenderer() {
    const char* chosen = std::getenv("DICEGAME_JOURNEY_RENDERER");
    return chosen && std::string(chosen) == "software" ? Engine::RendererKind::Software : Engine::RendererKind::Null;
}

// A tap, then half a second for what it opens.
void Tap(GameRun& run, const char* path) {
    ASSERT_TRUE(run.TapWhenTappable(path)) << path;
    run.StepGameSeconds(0.5);
}

// The end-of-match overlay's Claim, checked against the reward the result earns, then Home.
void ClaimAndGoHome(GameRun& run, Progress& expected) {
    ASSERT_TRUE(run.StepUntil([&] { return run.Tappable("ClaimButton"); }));
    auto session = run.Root().Resolve<ZAV::SaveSystem::ISessionDataData>();
    auto economy = run.Root().Resolve<EconomyConfigSO>();
    auto progression = run.Root().Resolve<ProgressionConfigSO>();
    const bool won = session->GetWonLastSession();
    expected = AfterClaim(expected, won ? economy->WinGoldReward : economy->LoseGoldReward,
                          progression->GetXPReward(won), *progression);
    ASSERT_TRUE(run.Ui().Tap("ClaimButton"));
    ASSERT_TRUE(run.StepUntil([&] { return run.Tappable("HomeButton"); }));
    auto player = run.Root().Resolve<ZAV::SaveSystem::IMOXPlayerDataData>();
    EXPECT_EQ(player->GetGold(), expected.gold);
    EXPECT_EQ(player->GetLevel(), expected.level);
    EXPECT_EQ(player->GetExperience(), expected.experience);
    ASSERT_TRUE(run.Ui().Tap("HomeButton"));
    ASSERT_TRUE(run.ReachMainMenu());
}

// The player's record as the game holds it now.
Progress Held(GameRun& run) {
    auto player = run.Root().Resolve<ZAV::SaveSystem::IMOXPlayerDataData>();
    return {player->GetGold(), player->GetLevel(), player->GetExperience()};
}

bool DiceWear(GameRun& run, const char* face) {
    const int mainTex = Engine::Shader::PropertyToID("_MainTex");
    auto renderers = run.Scenes().FindObjectsOfType<Engine::Renderer>();
    if (renderers.empty()) return false;
    for (auto* renderer : renderers) {
        Engine::MaterialPropertyBlock block;
        renderer->GetPropertyBlock(block);
        auto texture = block.GetTexture(mainTex);
        if (!texture || texture->Name().find(face) == std::string::npos) return false;
    }
    return true;
}

// Closes the game as a quit does: the application's quit path (pause, quit, preferences, background work
// drained), then everything torn down with the run.
void Quit(GameRun& run) {
    run.App().Shutdown();
}

TEST(JourneyFlow, ANewPlayersJourneyIsAllThereAfterAQuitMidMatchAndARestart) {
    TestSupport::TempFolder folder;
    Progress expected;
    MOXGameModel halfway;
    int32_t lastScore = -1;
    int32_t lastOpponentScore = -1;
    {
        GameRun run(folder.Path(), JourneyRenderer());
        auto ui = run.Root().Resolve<ZAV::Runtime::Services::IUISystem>();
        ASSERT_TRUE(run.StepUntil([&] { return ui->CurrentScreenId() == std::string("loading"); }));

        // The tutorial match, coached, to its end, and its claim.
        ASSERT_TRUE(run.StepUntil([&] { return run.Model() != nullptr; }));
        EXPECT_EQ(run.Model()->TotalRounds, 1) << "a new player starts in the tutorial match";
        ASSERT_TRUE(run.PlayToTheEnd()) << "coach step " << run.CoachStep();
        EXPECT_TRUE(run.Root().Resolve<ZAV::SaveSystem::IMOXPlayerDataData>()->GetTutorialSeen());
        ASSERT_NO_FATAL_FAILURE(ClaimAndGoHome(run, expected));

        // Name, avatar and music chosen in the menu.
        Tap(run, "TopBar/PlayerCard");
        Tap(run, "Window/NameField");
        for (int i = 0; i < 6; ++i) run.Ui().PressKey(SDLK_BACKSPACE);
        run.Ui().TypeText("Robin");
        run.Step();
        auto cells = run.Ui().FindAll("AvatarCell(Clone)");
        ASSERT_EQ(cells.size(), 10u);
        ASSERT_TRUE(run.Ui().Tap(*cells[5]));
        Tap(run, "Window/SaveButton");
        EXPECT_EQ(run.Ui().ReadText("TopBar/PlayerCard/Name"), "Robin");
        Tap(run, "TopBar/Settings");
        Tap(run, "MusicRow/Switch");
        Engine::BackAction::SimulatePress();
        run.StepGameSeconds(0.5);
        auto settings = run.Root().Resolve<ZAV::SaveSystem::IMOXAppSettingsData>();
        EXPECT_FALSE(settings->GetMusic());
        EXPECT_TRUE(settings->GetSound());

        // A gold pack through the checkout dialog, once the store has answered with its prices.
        auto purchaser = run.Root().Resolve<ZAV::ThirdParty::Purchaser>();
        ASSERT_TRUE(run.StepUntil([&] { return purchaser->GetProductPrice("gold_pack_small").has_value(); }));
        Tap(run, "TabButton_2_Shop");
        ASSERT_TRUE(run.ScrollTo("ShopPage", 0));
        auto* packs = run.Ui().Find("ShopPage/Viewport/Content/GoldItems");
        ASSERT_TRUE(packs != nullptr && packs->ChildCount() > 0);
        ASSERT_TRUE(run.TapWhenTappable(&packs->GetChild(0)->GetTransform().Find("BuyButton")->GetGameObject()));
        ASSERT_TRUE(run.TapWhenTappable("Window/BuyButton")) << "the checkout asks";
        expected.gold += 1000;
        ASSERT_TRUE(run.StepUntil([&] { return run.Gold() == expected.gold; })) << run.Gold();

        // The welcome gold.
        ASSERT_TRUE(run.ScrollTo("ShopPage", 1));
        auto* promos = run.Ui().Find("ShopPage/Viewport/Content/PromoItems");
        ASSERT_NE(promos, nullptr);
        Engine::GameObject* welcome = nullptr;
        for (int i = 0; i < promos->ChildCount(); ++i) {
            if (TextOf(*promos->GetChild(i), "Title") == "Free Gold") welcome = promos->GetChild(i);
        }
        ASSERT_NE(welcome, nullptr);
        ASSERT_TRUE(run.TapWhenTappable(&welcome->GetTransform().Find("ClaimButton")->GetGameObject()));
        expected.gold += 250;
        ASSERT_TRUE(run.StepUntil([&] { return run.Gold() == expected.gold; })) << run.Gold();

        // The ivory face, bought and so equipped.
        Tap(run, "TabButton_1_Dice");
        auto dice = run.Ui().FindAll("DiceItemWidget(Clone)");
        ASSERT_GE(dice.size(), 2u);
        ASSERT_TRUE(run.TapWhenTappable(&dice[1]->GetTransform().Find("BuyButton")->GetGameObject()));
        expected.gold -= 200;
        EXPECT_EQ(run.Gold(), expected.gold);
        EXPECT_EQ(TextOf(*dice[1], "Label"), "In Use");

        // A match from Play, left in its second round in the middle of the player's turn by quitting.
        Tap(run, "TabButton_0_Home");
        Tap(run, "HomePage/PlayButton");
        ASSERT_TRUE(run.StepUntil([&] { return run.Tappable("RollButton"); }));
        EXPECT_TRUE(run.StepUntil([&] { return DiceWear(run, "ivory"); })) << "the match rolls the face bought";
        ASSERT_TRUE(run.StepUntil(
            [&] {
                const auto* model = run.Model();
                if (model && model->CurrentRound >= 2 && model->Phase == ETurnPhase::WaitingForTileSelection &&
                    model->ActivePlayerIndex == MOXGameModel::PLAYER_INDEX &&
                    model->RemainingDiceValue < model->GetDiceTotal() && model->RemainingDiceValue > 0) {
                    return true;
                }
                run.TapNextMove();
                return false;
            },
            60.0));
        run.StepGameSeconds(1.0);  // the flying value has landed
        halfway = *run.Model();
        EXPECT_EQ(Held(run).gold, expected.gold);
        Quit(run);
    }
    {
        GameRun run(folder.Path(), JourneyRenderer());
        ASSERT_TRUE(run.StepUntil([&] { return run.Screen() != nullptr && run.InPhase(halfway.Phase); }))
            << "the next start goes straight back into the match";
        const MOXGameModel& resumed = *run.Model();
        EXPECT_EQ(resumed.CurrentRound, halfway.CurrentRound);
        EXPECT_EQ(resumed.Player().OpenTiles, halfway.Player().OpenTiles);
        EXPECT_EQ(resumed.Opponent().OpenTiles, halfway.Opponent().OpenTiles);
        EXPECT_EQ(resumed.Player().TotalScore, halfway.Player().TotalScore);
        EXPECT_EQ(resumed.Opponent().TotalScore, halfway.Opponent().TotalScore);
        EXPECT_EQ(resumed.RemainingDiceValue, halfway.RemainingDiceValue);
        EXPECT_TRUE(run.StepUntil([&] { return DiceWear(run, "ivory"); }));
        ASSERT_TRUE(run.PlayToTheEnd());
        auto session = run.Root().Resolve<ZAV::SaveSystem::ISessionDataData>();
        lastScore = session->GetLastSessionScore();
        lastOpponentScore = session->GetLastSessionOpponentScore();
        EXPECT_GE(lastScore, halfway.Player().TotalScore);
        ASSERT_NO_FATAL_FAILURE(ClaimAndGoHome(run, expected));
        Quit(run);
    }
    GameRun last(folder.Path(), JourneyRenderer());
    ASSERT_TRUE(last.ReachMainMenu()) << "a finished match is not resumed";
    auto player = last.Root().Resolve<ZAV::SaveSystem::IMOXPlayerDataData>();
    const Progress held = Held(last);
    EXPECT_EQ(held.gold, expected.gold);
    EXPECT_EQ(held.level, expected.level);
    EXPECT_EQ(held.experience, expected.experience);
    EXPECT_TRUE(held.level > 1 || held.experience > 0) << "two claims earned experience";
    EXPECT_EQ(last.Ui().ReadText("TopBar/PlayerCard/Name"), "Robin");
    EXPECT_EQ(last.Ui().Find("TopBar/PlayerCard")->GetComponent<ProfileWidget>()->CurrentSpriteIndex(), 5);
    EXPECT_EQ(player->GetAvatarIndex(), 5);
    EXPECT_EQ(player->GetSelectedDiceIndex(), 1);
    auto settings = last.Root().Resolve<ZAV::SaveSystem::IMOXAppSettingsData>();
    EXPECT_TRUE(settings->GetSound());
    EXPECT_FALSE(settings->GetMusic());
    EXPECT_TRUE(settings->GetHaptic());
    // The last result is the finished match's; nothing in the game counts into the statistics record.
    auto session = last.Root().Resolve<ZAV::SaveSystem::ISessionDataData>();
    auto statistics = last.Root().Resolve<ZAV::SaveSystem::IMOXStatisticsData>();
    EXPECT_EQ(session->GetLastSessionScore(), lastScore);
    EXPECT_EQ(session->GetLastSessionOpponentScore(), lastOpponentScore);
    EXPECT_EQ(statistics->GetTotalGamesPlayed(), 0);
    EXPECT_EQ(statistics->GetHighscore(), 0);

    Tap(last, "TopBar/Settings");
    EXPECT_FALSE(last.Ui().Find("MusicRow/Switch")->GetComponent<Engine::Toggle>()->IsOn());
    EXPECT_TRUE(last.Ui().Find("SoundRow/Switch")->GetComponent<Engine::Toggle>()->IsOn());
    Engine::BackAction::SimulatePress();
    last.StepGameSeconds(0.5);
    Tap(last, "TabButton_1_Dice");
    auto dice = last.Ui().FindAll("DiceItemWidget(Clone)");
    ASSERT_GE(dice.size(), 2u);
    EXPECT_EQ(TextOf(*dice[1], "Label"), "In Use");
}

}  // namespace
