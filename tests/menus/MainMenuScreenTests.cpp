// The main menu from its template: its first-frame widgets, the music on every show, the Play, balance
// and card taps with their reports, and the tab pages. Also draws the menu and its popups and overlays
// with the software renderer at both portrait sizes, for a person to look at (DICEGAME_SCREENSHOT_DIR
// keeps the files), and works them by mouse and Escape.

#include "engine/core/Log.h"
#include "engine/ui/BackAction.h"
#include "localization/LocalizationManager.h"
#include "menus/MenuHost.h"
#include "menus/overlays/LeaderboardInfoOverlay.h"
#include "menus/overlays/TitleOverlay.h"
#include "menus/screens/MainMenuScreen.h"
#include "support/BuildPaths.h"
#include "ui/tabs/TabNavigationController.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using MenuTest::MenuHost;
using ZAV::Localization::LocalizationManager;
using ZAV::Runtime::Core::UI::Displays::Screens::MainMenuScreen;

// The ids given here are the ones later passed to ShowAsync, and they also appear in the event
// lines, as in "button-clicked play_button main-menu". It has to run before the host is
// initialised. The canvas values overwrite those of MenuHost::Setup, but ScreenMatchMode is not
// touched, so the Expand chosen there stays in force.
void ConfigureMenus(MenuHost& host) {
    host.config->Screens = {{"main-menu", ZAV::Runtime::Core::UI::MAIN_MENU_SCREEN_TEMPLATE, 0}};
    host.config->Popups = {{"settings", ZAV::Runtime::Core::UI::SETTINGS_POPUP_TEMPLATE, 10},
                           {"profile", ZAV::Runtime::Core::UI::PROFILE_POPUP_TEMPLATE, 10}};
    host.config->Overlays = {{"title", ZAV::Runtime::Core::UI::TITLE_OVERLAY_TEMPLATE, 0},
                             {"leaderboard-info", ZAV::Runtime::Core::UI::LEADERBOARD_INFO_OVERLAY_TEMPLATE, 1}};
    // Laid out at the reference portrait size and scaled to the window, as the game does.
    host.config->_canvasSettings.AddScaler = true;
    host.config->_canvasSettings.ScaleMode = Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    host.config->_canvasSettings.ReferenceResolution = {1080.f, 1920.f};
    host.config->_canvasSettings.MatchWidthOrHeight = 0.5f;
}

// The constructor brings the host up to the point where a screen can be shown, and each test then
// begins with Show(). Googletest builds a new fixture for each test, so taps, gold and recorded
// calls do not carry over.
class MainMenuTest : public ::testing::Test {
protected:
    MainMenuTest() {
        ConfigureMenus(host);
        // Ten avatars, so the stored index 3 below lies inside the library.
        host.GiveAvatars(10);
        host.player->PlayerName = std::string("Robin");
        host.player->Gold = 1250;
        host.player->AvatarIndex = 3;
        // The player's values are written before the load is reported as finished, and the scope
        // is built before the host starts.
        host.save->FinishLoad(true, true, true);
        host.BuildScope();
        host.Initialize();
        host.Step();
    }
    // Returns null when the element behind "main-menu" is not a MainMenuScreen. The callback
    // writes to a local variable, so the show has to be awaited before this function returns.
    MainMenuScreen* Show() {
        MainMenuScreen* screen = nullptr;
        TestSupport::Await(host, host.system->ShowAsync("main-menu", [&](ZAV::Runtime::Services::IUIElement& e) {
            screen = dynamic_cast<MainMenuScreen*>(&e);
        }));
        host.Step(2);
        return screen;
    }

    MenuHost host;
};

TEST_F(MainMenuTest, TheFirstFrameShowsTheCardAndBalanceAndEveryShowStartsTheMenuMusic) {
    auto* screen = Show();
    ASSERT_TRUE(screen);
    EXPECT_EQ(host.Ui().ReadText("TopBar/PlayerCard/Name"), "Robin");
    EXPECT_EQ(host.Ui().ReadText("TopBar/Balance/Amount"), "1250");
    // Nothing in this fixture sets experience or progression values, so this pins the defaults.
    EXPECT_EQ(host.Ui().ReadText("TopBar/Level/Experience"), "0 / 100");
    auto* card = screen->GetTransform()
                     .Find("TopBar/PlayerCard")
                     ->GetGameObject()
                     .GetComponent<ZAV::Runtime::Core::ProfileWidget>();
    EXPECT_EQ(card->CurrentSpriteIndex(), 3);
    // The whole list is compared, so the order counts and an extra sound during the show would
    // fail as well.
    EXPECT_EQ(host.audio->calls, (std::vector<std::string>{"ambient ", "music audio/music_menu"}));

    // 1250 + 50 = 1300. No frame is stepped before the text is read, so the widget has to follow
    // the change within the call.
    host.balance->Add(50, "test");
    EXPECT_EQ(host.Ui().ReadText("TopBar/Balance/Amount"), "1300");

    // Cleared so that the second show, on a screen that is already up, is judged by its own calls
    // alone.
    host.audio->calls.clear();
    TestSupport::Await(host, screen->ShowAsync(false));
    EXPECT_EQ(host.audio->calls, (std::vector<std::string>{"ambient ", "music audio/music_menu"}));
}

TEST_F(MainMenuTest, PlayClicksReportsAndRaisesOncePerTap) {
    auto* screen = Show();
    int requests = 0;
    auto listening = screen->PlayRequested().Subscribe([&] { ++requests; });
    // Drops the music calls made by Show(), which leaves the two click sounds as the full expected
    // list.
    host.audio->calls.clear();
    for (int tap = 1; tap <= 2; ++tap) {
        ASSERT_TRUE(host.Ui().Tap("HomePage/PlayButton"));
        // Checked after each tap rather than once at the end, so a tap that raises twice cannot be
        // balanced by one that raises nothing.
        EXPECT_EQ(requests, tap);
    }
    EXPECT_EQ(host.audio->calls, (std::vector<std::string>(2, "sfx audio/sfx_click")));
    EXPECT_EQ(host.Lines("button-clicked"), (std::vector<std::string>(2, "button-clicked play_button main-menu")));
}

TEST_F(MainMenuTest, TheBalanceOpensItsTabOnlyWhenOneIsSet) {
    auto* screen = Show();
    auto* tabs = screen->GetGameObject().GetComponentInChildren<ZAV::Runtime::Services::TabNavigationController>();
    ASSERT_EQ(tabs->ActiveIndex(), 0);
    // The rows depend on their order, because the active tab carries over. Row one must leave tab
    // 0 alone, row two moves to tab 2, and row three taps the balance while tab 2 is already open:
    // the click is still reported, but the tab does not change.
    const struct {
        int tabIndex;
        std::vector<std::string> clicks;
        int activeAfter;
    } cases[] = {
        {-1, {}, 0},
        {2, {"button-clicked balance_button main-menu"}, 2},
        {2, {"button-clicked balance_button main-menu"}, 2},  // the open tab stays open
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tabIndex);
        // A new capture for each row, so the warning from the -1 row cannot be found again in the
        // later ones.
        Engine::LogCapture log;
        screen->SetBalanceTabIndex(c.tabIndex);
        host.eventLog.lines.clear();
        ASSERT_TRUE(host.Ui().Tap("TopBar/Balance"));
        // Gives a tab change time to run before the index is read.
        host.StepSeconds(0.5);
        EXPECT_EQ(host.Lines("button-clicked"), c.clicks);
        EXPECT_EQ(tabs->ActiveIndex(), c.activeAfter);
        // Works in both directions: the warning must be there for -1 and must be absent for 2.
        EXPECT_EQ(log.Contains(Engine::LogKind::Warning, "[MainMenuScreen] Balance tab index is not configured."),
                  c.tabIndex < 0);
    }
    // The tab bar by tap: home again.
    ASSERT_TRUE(host.Ui().Tap(*host.Ui().FindAll("TabButton_0_Home").front()));
    host.StepSeconds(0.5);
    EXPECT_EQ(tabs->ActiveIndex(), 0);
}

TEST_F(MainMenuTest, TheCardReportsItsTapAndOpensTheProfileWhichEscapeCloses) {
    Show();
    ASSERT_TRUE(host.Ui().Tap("TopBar/PlayerCard"));
    host.StepSeconds(1.0);
    EXPECT_EQ(host.Lines("button-clicked"), std::vector<std::string>{"button-clicked profile_button main-menu"});
    EXPECT_EQ(host.Lines("popup-opened"), std::vector<std::string>{"popup-opened main-menu profile"});
    host.Ui().PressBack();
    host.StepSeconds(1.0);
    EXPECT_EQ(host.Lines("popup-closed"), std::vector<std::string>{"popup-closed main-menu profile"});

    ASSERT_TRUE(host.Ui().Tap("TopBar/Settings"));
    host.StepSeconds(1.0);
    // The log still holds the profile popup's line, so only the newest entry is compared.
    EXPECT_EQ(host.Lines("popup-opened").back(), "popup-opened main-menu settings");
    host.Ui().PressBack();
    host.StepSeconds(1.0);
    EXPECT_EQ(host.Lines("popup-closed").back(), "popup-closed main-menu settings");
}

// Pictures for a person to look at; they also show that nothing throws while drawing.
class MenuScreenshots : public ::testing::TestWithParam<std::pair<int, int>> {};

// Every picture follows the same steps: show or tap, let time pass for the animation, then shoot.
// The popups are closed again before the overlays are drawn, so that they do not cover them.
TEST_P(MenuScreenshots, MainMenuPopupsAndOverlays) {
    const auto [width, height] = GetParam();
    // The lookup of environment variables is replaced by one that answers LANG alone, so the
    // pictures are in English whatever the machine's own language is. The name is wrapped in a
    // string_view because comparing two char pointers would compare addresses.
    LocalizationManager::Configure({TestPaths::AssetDir(), nullptr, [](const char* name) -> const char* {
                                        return std::string_view(name) == "LANG" ? "en_US.UTF-8" : nullptr;
                                    }});
    // Declared outside the inner block, so the folder outlives the host whose options point into
    // it.
    TestSupport::TempFolder folder;
    auto options = TestSupport::HeadlessOptions(folder.Path(), Engine::RendererKind::Software);
    options.width = width;
    options.height = height;
    {
        MenuHost host(options);
        ConfigureMenus(host);
        host.GiveAvatars(0);
        host.library->_avatars.clear();
        for (int i = 1; i <= 10; ++i) {
            // Pads the number to two digits: 7 gives avatar_07.svg and 10 gives avatar_10.svg.
            host.library->_avatars.push_back(Engine::Sprite::FromSvgFile(std::string(TestPaths::AssetDir()) +
                                                                         "/art/avatars/avatar_" + (i < 10 ? "0" : "") +
                                                                         std::to_string(i) + ".svg"));
        }
        // Markup in the name makes a mistake visible: the card should show these characters as
        // they are, not a huge "Robin".
        host.player->PlayerName = std::string("<size=200>Robin");
        host.player->Gold = 1250;
        host.player->AvatarIndex = 3;
        host.save->FinishLoad(true, false, true);
        host.BuildScope();
        host.Initialize();
        host.Step();
        TestSupport::Await(host, host.system->ShowAsync("main-menu"));
        host.StepSeconds(0.5);
        auto dir = std::filesystem::path(testing::TempDir());
        if (const char* keep = std::getenv("DICEGAME_SCREENSHOT_DIR")) dir = keep;
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        // The size is part of the file name, as in main-menu-540x960.png, so the two runs do not
        // overwrite each other's pictures.
        auto shoot = [&](const std::string& name) {
            EXPECT_TRUE(host.Ui().Screenshot(dir / (name + "-" + size + ".png")));
        };
        shoot("main-menu");
        ASSERT_TRUE(host.Ui().Tap("TopBar/PlayerCard"));
        host.StepSeconds(1.0);
        shoot("profile-popup");
        Engine::BackAction::SimulatePress();
        host.StepSeconds(1.0);

        ASSERT_TRUE(host.Ui().Tap("TopBar/Settings"));
        host.StepSeconds(1.0);
        shoot("settings-popup");
        Engine::BackAction::SimulatePress();
        host.StepSeconds(1.0);
        EXPECT_EQ(host.Lines("popup-closed").size(), 2u) << "Escape closes both popups";

        ZAV::Runtime::Core::UI::Displays::Overlays::TitleOverlay* title = nullptr;
        TestSupport::Await(host, host.system->ShowAsync("title", [&](ZAV::Runtime::Services::IUIElement& e) {
            title = dynamic_cast<ZAV::Runtime::Core::UI::Displays::Overlays::TitleOverlay*>(&e);
        }));
        // Short enough to catch the title while it is still up. Nothing here hides it, so after
        // two more seconds, 2.3 in all, it must have gone by itself.
        host.StepSeconds(0.3);
        shoot("title-overlay");
        host.StepSeconds(2.0);
        EXPECT_FALSE(title->IsVisible());

        ZAV::Runtime::Core::UI::Displays::Overlays::LeaderboardInfoOverlay* board = nullptr;
        TestSupport::Await(host, host.system->ShowAsync("leaderboard-info", [&](ZAV::Runtime::Services::IUIElement& e) {
            board = dynamic_cast<ZAV::Runtime::Core::UI::Displays::Overlays::LeaderboardInfoOverlay*>(&e);
        }));
        // 26 hours, 5 minutes and 7 seconds is more than a day, so the picture shows how the
        // remaining time looks with a day part: 1 day and 02:05:07.
        board->SetContent(std::string("The week's best players share the prize pool when the board closes."),
                          std::chrono::hours(26) + std::chrono::minutes(5) + std::chrono::seconds(7));
        host.StepSeconds(0.3);
        shoot("leaderboard-overlay");
    }
    // The localization setup is shared by the whole process. It is reset only after the inner
    // block has destroyed the host, so no menu is alive when its texts go.
    LocalizationManager::Configure({});
}

// Both sizes have the 9:16 shape of the 1080 x 1920 reference, so width and height agree on the
// scale: 0.5 for the first and 1 for the second.
INSTANTIATE_TEST_SUITE_P(PortraitSizes, MenuScreenshots,
                         ::testing::Values(std::make_pair(540, 960), std::make_pair(1080, 1920)));

}  // namespace
