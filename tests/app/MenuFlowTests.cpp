// The main menu in the whole game, by mouse and keyboard: the player changes the name and the avatar,
// switches sound off, plays a match to its end and comes home, and after a restart on the same data folder
// all of it is still there.

#include "app/TableFlow.h"
#include "core/states/EndGameState.h"
#include "core/states/MainMenuState.h"
#include "engine/ui/BackAction.h"
#include "engine/ui/Toggle.h"
#include "save/records/IMOXAppSettingsData.h"
#include "save/records/IMOXPlayerDataData.h"
#include "ui/IUISystem.h"
#include "widgets/ProfileWidget.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using namespace ZAV::Runtime::Core;
using TableFlow::GameRun;

// A tap, then half a second for what it opens.
void Tap(GameRun& run, const char* path) {
    ASSERT_TRUE(run.Ui().Tap(path)) << path;
    run.StepGameSeconds(0.5);
}

TEST(MenuFlow, NameAvatarAndSoundChosenInTheMenuAreKeptThroughAMatchAndARestart) {
    TestSupport::TempFolder folder;
    {
        GameRun first(folder.Path());
        ASSERT_TRUE(first.StepUntil([&] { return first.Match() != nullptr; }));
        first.MarkTutorialSeenAndSave();
    }
    {
        GameRun menu(folder.Path());
        ASSERT_TRUE(menu.ReachMainMenu());
        EXPECT_EQ(menu.Ui().ReadText("TopBar/PlayerCard/Name"), "Player");

        Tap(menu, "TopBar/PlayerCard");
        Tap(menu, "Window/NameField");
        for (int i = 0; i < 6; ++i) menu.Ui().PressKey(SDLK_BACKSPACE);
        menu.Ui().TypeText("Robin");
        menu.Step();
        auto cells = menu.Ui().FindAll("AvatarCell(Clone)");
        ASSERT_EQ(cells.size(), 10u);
        ASSERT_TRUE(menu.Ui().Tap(*cells[5]));
        Tap(menu, "Window/SaveButton");
        EXPECT_EQ(menu.Ui().ReadText("TopBar/PlayerCard/Name"), "Robin");

        Tap(menu, "TopBar/Settings");
        Tap(menu, "SoundRow/Switch");
        Engine::BackAction::SimulatePress();
        menu.StepGameSeconds(0.5);
        EXPECT_FALSE(menu.Ui().IsTappable(*menu.Ui().Find("SoundRow/Switch"))) << "Escape closed the settings";
        EXPECT_FALSE(menu.Root().Resolve<ZAV::SaveSystem::IMOXAppSettingsData>()->GetSound());

        // A match from the Play button, played to its end, then home from the end-of-match overlay.
        Tap(menu, "HomePage/PlayButton");
        ASSERT_TRUE(menu.StepUntil([&] { return menu.Tappable("RollButton"); }));
        ASSERT_TRUE(menu.StepUntil(
            [&] {
                if (menu.StateAs<EndGameState>() != nullptr) return true;
                menu.TapNextMove();
                return false;
            },
            120.0));
        ASSERT_TRUE(menu.StepUntil([&] { return menu.Tappable("ClaimButton"); }));
        ASSERT_TRUE(menu.Ui().Tap("ClaimButton"));
        ASSERT_TRUE(menu.StepUntil([&] { return menu.Tappable("HomeButton"); }));
        ASSERT_TRUE(menu.Ui().Tap("HomeButton"));
        ASSERT_TRUE(menu.ReachMainMenu());
        EXPECT_EQ(menu.Ui().ReadText("TopBar/PlayerCard/Name"), "Robin");
        ASSERT_TRUE(menu.SaveNow());
    }
    GameRun again(folder.Path());
    ASSERT_TRUE(again.ReachMainMenu());
    EXPECT_EQ(again.Ui().ReadText("TopBar/PlayerCard/Name"), "Robin");
    auto* card = again.Ui().Find("TopBar/PlayerCard")->GetComponent<ProfileWidget>();
    EXPECT_EQ(card->CurrentSpriteIndex(), 5);
    auto player = again.Root().Resolve<ZAV::SaveSystem::IMOXPlayerDataData>();
    EXPECT_EQ(player->GetPlayerName(), std::string("Robin"));
    EXPECT_EQ(player->GetAvatarIndex(), 5);
    Tap(again, "TopBar/Settings");
    EXPECT_FALSE(again.Ui().Find("SoundRow/Switch")->GetComponent<Engine::Toggle>()->IsOn());
}

// The menu speaks the stored language, every tab title included; a stored code that is no language the game
// speaks is read by its language part.
TEST(MenuFlow, TheMenuSpeaksTheStoredLanguageInEveryTabTitle) {
    struct Case {
        const char* stored;
        const char* home;
        const char* dice;
        const char* shop;
    };
    const Case cases[] = {
        {"de-DE", "Start", "Würfel", "Shop"},
        {"tr-TR", "Ana Sayfa", "Zarlar", "Mağaza"},
        {"de", "Start", "Würfel", "Shop"},
        {"TR-tr", "Ana Sayfa", "Zarlar", "Mağaza"},
    };
    TestSupport::TempFolder folder;
    {
        GameRun first(folder.Path());
        ASSERT_TRUE(first.StepUntil([&] { return first.Match() != nullptr; }));
        first.MarkTutorialSeenAndSave();
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        GameRun menu(folder.Path(), Engine::RendererKind::Null, 540, 960, c.stored);
        ASSERT_TRUE(menu.ReachMainMenu());
        Tap(menu, "TabButton_1_Dice");
        EXPECT_EQ(menu.Ui().ReadText("TabButton_0_Home/Contents/Title"), c.home);
        EXPECT_EQ(menu.Ui().ReadText("TabButton_1_Dice/Contents/Title"), c.dice);
        EXPECT_EQ(menu.Ui().ReadText("TabButton_2_Shop/Contents/Title"), c.shop);
    }
}

// Giving a match up through the settings' quit goes home, and the next start does not resume the match.
TEST(MenuFlow, TheSettingsQuitInAMatchGoesHomeForGood) {
    TestSupport::TempFolder folder;
    {
        GameRun first(folder.Path());
        ASSERT_TRUE(first.StepUntil([&] { return first.Match() != nullptr; }));
        first.MarkTutorialSeenAndSave();
    }
    {
        GameRun menu(folder.Path());
        ASSERT_TRUE(menu.ReachMainMenu());
        Tap(menu, "HomePage/PlayButton");
        ASSERT_TRUE(menu.StepUntil([&] { return menu.Tappable("RollButton"); }));
        Tap(menu, "RollButton");
        Tap(menu, "SettingsButton");
        Tap(menu, "Window/QuitButton");
        ASSERT_TRUE(menu.ReachMainMenu());
        menu.App().SetPaused(true);  // a pause saves a running match to resume; there is none
        ASSERT_TRUE(menu.SaveNow());
    }
    GameRun again(folder.Path());
    ASSERT_TRUE(again.ReachMainMenu());
}

}  // namespace
