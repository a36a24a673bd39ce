// The main menu in the whole game, by mouse and keyboard: the player changes the name and the avatar,
// switches sound off, plays a match to its end and comes home, and after a restart on the same data folder
// all of it is still there; the menu's pages swipe by drags over any part of them.

#include "app/TableFlow.h"
#include "core/states/EndGameState.h"
#include "core/states/MainMenuState.h"
#include "engine/ui/BackAction.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "save/records/IMOXAppSettingsData.h"
#include "save/records/IMOXPlayerDataData.h"
#include "ui/system/IUISystem.h"
#include "ui/tabs/TabNavigationController.h"
#include "widgets/ProfileWidget.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using namespace ZAV::Runtime::Core;
using TableFlow::GameRun;
using TableFlow::PrepareReturningPlayer;

// A tap, then half a second for what it opens.
void Tap(GameRun& run, const char* path) {
    ASSERT_TRUE(run.Ui().Tap(path)) << path;
    run.StepGameSeconds(0.5);
}

TEST(MenuFlow, NameAvatarAndSoundChosenInTheMenuAreKeptThroughAMatchAndARestart) {
    TestSupport::TempFolder folder;
    ASSERT_NO_FATAL_FAILURE(PrepareReturningPlayer(folder.Path()));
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
    ASSERT_NO_FATAL_FAILURE(PrepareReturningPlayer(folder.Path()));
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
    ASSERT_NO_FATAL_FAILURE(PrepareReturningPlayer(folder.Path()));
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

// A point of an object's rectangle, by fractions of its width and height from its bottom-left corner.
Engine::Vector2 PointOf(const Engine::GameObject& object, float across, float up) {
    const Engine::RectTransform& rect = *object.GetRectTransform();
    const Engine::Rect r = rect.GetRect();
    return Engine::CanvasSystem::Current()->LocalToScreenPoint(rect, {r.x + r.width * across, r.y + r.height * up});
}

// A finger that swipes between the main menu's pages wherever it lands on them: a blank part of a page, the
// dice list, the shop list; along a list it scrolls the list and stays on the page.
TEST(MenuFlow, ThePagesSwipeOverTheirListsAndTheirBlankParts) {
    TestSupport::TempFolder folder;
    ASSERT_NO_FATAL_FAILURE(PrepareReturningPlayer(folder.Path()));
    GameRun menu(folder.Path());
    ASSERT_TRUE(menu.ReachMainMenu());
    auto& ui = menu.Ui();
    auto* tabs = ui.Find("MainMenuScreen/Tabs")->GetComponent<ZAV::Runtime::Services::TabNavigationController>();
    auto* pages = ui.Find("MainMenuScreen/Pages");
    const float pageWidth = ui.ScreenCenter(*pages)->x * 2.f;
    // The page that fills the viewport once the strip has come to rest.
    auto pageInView = [&]() -> std::string {
        menu.StepGameSeconds(1.0);
        for (const char* name : {"HomePage", "DicePage", "ShopPage"}) {
            auto* page = ui.Find(std::string("Strip/") + name);
            if (page && std::abs(ui.ScreenCenter(*page)->x - ui.ScreenCenter(*pages)->x) < 1.f) return name;
        }
        return "none";
    };
    auto swipe = [&](Engine::Vector2 from, float pagesToTheLeft) {
        ui.Drag(from, from - Engine::Vector2{pagesToTheLeft * 0.5f * pageWidth, 0.f});
    };
    auto* events = Engine::EventSystem::Current();
    ASSERT_EQ(pageInView(), "HomePage");

    // Below the play button the home page shows nothing but the felt.
    auto* home = ui.Find("Strip/HomePage");
    const Engine::Vector2 homeBlank = PointOf(*home, 0.5f, 0.1f);
    ASSERT_EQ(events->RaycastTop(homeBlank), home);
    swipe(homeBlank, 1);
    EXPECT_EQ(pageInView(), "DicePage");
    EXPECT_EQ(tabs->ActiveIndex(), 1);

    auto* diceList = ui.Find("DicePage/Viewport");
    const Engine::Vector2 overDice = PointOf(*diceList, 0.3f, 0.5f);
    ASSERT_TRUE(events->RaycastTop(overDice)->IsChildOf(*diceList));
    swipe(overDice, 1);
    EXPECT_EQ(pageInView(), "ShopPage");
    EXPECT_EQ(tabs->ActiveIndex(), 2);

    auto* shopList = ui.Find("ShopPage/Viewport");
    auto* shopScroll = shopList->GetComponent<Engine::ScrollRect>();
    const Engine::Vector2 overShop = PointOf(*shopList, 0.3f, 0.5f);
    ASSERT_TRUE(events->RaycastTop(overShop)->IsChildOf(*shopList));
    const float top = shopScroll->NormalizedPosition().y;
    ui.Drag(overShop, overShop + Engine::Vector2{20.f, 240.f});
    EXPECT_EQ(pageInView(), "ShopPage");
    EXPECT_NE(shopScroll->NormalizedPosition().y, top) << "the drag along the list scrolled it";
    swipe(overShop, -1);
    EXPECT_EQ(pageInView(), "DicePage");
    EXPECT_EQ(tabs->ActiveIndex(), 1);

    // Beside the dice page's title, above its list.
    auto* dice = ui.Find("Strip/DicePage");
    const Engine::Vector2 diceBlank = PointOf(*dice, 0.85f, 0.96f);
    ASSERT_EQ(events->RaycastTop(diceBlank), dice);
    swipe(diceBlank, -1);
    EXPECT_EQ(pageInView(), "HomePage");
    EXPECT_EQ(tabs->ActiveIndex(), 0);
}

}  // namespace
