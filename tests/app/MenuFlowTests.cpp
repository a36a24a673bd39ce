// The main menu in the whole game, by mouse and keyboard: the player changes the name and the avatar,
// switches sound off, plays a match and comes home, and after a restart on the same data folder all of it
// is still there.

#include "app/GameComposition.h"
#include "core/composition/ProjectScope.h"
#include "core/states/GameStateMachineController.h"
#include "core/states/InGameState.h"
#include "core/states/MainMenuState.h"
#include "engine/ui/BackAction.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIAutomation.h"
#include "save/records/IMOXAppSettingsData.h"
#include "save/records/IMOXPlayerDataData.h"
#include "save/service/ISaveSystemService.h"
#include "support/SceneHost.h"
#include "support/TestApp.h"
#include "ui/IUISystem.h"
#include "widgets/ProfileWidget.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace ZAV::Runtime::Core;

struct GameRun {
    explicit GameRun(const std::filesystem::path& folder)
        : host(TestSupport::HeadlessOptions(folder)), game(host.App(), host.Scenes()) {}

    Engine::Resolver& Root() { return game.Root()->GetResolver(); }
    Engine::UIAutomation& Ui() { return host.Runtime().Automation(); }
    const IState* State() { return Root().Resolve<GameStateMachineController>()->Machine()->CurrentState(); }
    // Frames with a little wall time each: the save load and write run on worker threads.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 1500) {
        for (int i = 0; i < maxFrames && !done(); ++i) {
            host.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    bool ReachMainMenu() {
        auto ui = Root().Resolve<ZAV::Runtime::Services::IUISystem>();
        const bool entered = StepUntil([&] {
            return dynamic_cast<const MainMenuState*>(State()) && ui->CurrentScreenId() == std::string("main-menu");
        });
        return entered && StepUntil([&] {
                   auto* card = Ui().Find("TopBar/PlayerCard");
                   return card && Ui().IsTappable(*card);
               });
    }
    // What a pause of the app does, waited for. (A pause during a match would also keep the match.)
    void SaveAll(bool pause = true) {
        if (pause) host.App().SetPaused(true);
        auto saving = Root().Resolve<ZAV::SaveSystem::ISaveSystemService>()->SaveAllData(false);
        ASSERT_TRUE(StepUntil([&] { return saving.IsCompleted(); }));
        ASSERT_TRUE(saving.GetResult());
        if (pause) host.App().SetPaused(false);
    }
    void Tap(const char* path) {
        ASSERT_TRUE(Ui().Tap(path)) << path;
        host.Step(30);
    }

    TestSupport::SceneHost host;
    DiceGame::GameComposition game;
};

TEST(MenuFlow, NameAvatarAndSoundChosenInTheMenuAreKeptThroughAMatchAndARestart) {
    TestSupport::TempFolder folder;
    {
        GameRun first(folder.Path());
        ASSERT_TRUE(first.StepUntil([&] { return dynamic_cast<const InGameState*>(first.State()) != nullptr; }));
        first.Root().Resolve<ZAV::SaveSystem::IMOXPlayerDataData>()->SetTutorialSeen(true);
        first.SaveAll(false);
    }
    {
        GameRun menu(folder.Path());
        ASSERT_TRUE(menu.ReachMainMenu());
        EXPECT_EQ(menu.Ui().ReadText("TopBar/PlayerCard/Name"), "Player");

        menu.Tap("TopBar/PlayerCard");
        menu.Tap("Window/NameField");
        for (int i = 0; i < 6; ++i) menu.Ui().PressKey(SDLK_BACKSPACE);
        menu.Ui().TypeText("Robin");
        menu.host.Step(2);
        auto cells = menu.Ui().FindAll("AvatarCell(Clone)");
        ASSERT_EQ(cells.size(), 10u);
        ASSERT_TRUE(menu.Ui().Tap(*cells[5]));
        menu.host.Step(5);
        menu.Tap("Window/SaveButton");
        EXPECT_EQ(menu.Ui().ReadText("TopBar/PlayerCard/Name"), "Robin");

        menu.Tap("TopBar/Settings");
        menu.Tap("SoundRow/Switch");
        Engine::BackAction::SimulatePress();
        menu.host.Step(60);
        EXPECT_FALSE(menu.Ui().IsTappable(*menu.Ui().Find("SoundRow/Switch"))) << "Escape closed the settings";
        EXPECT_FALSE(menu.Root().Resolve<ZAV::SaveSystem::IMOXAppSettingsData>()->GetSound());

        // A match from the Play button, a roll in it, then home through the settings' quit.
        auto ui = menu.Root().Resolve<ZAV::Runtime::Services::IUISystem>();
        menu.Tap("HomePage/PlayButton");
        ASSERT_TRUE(menu.StepUntil([&] {
            auto* roll = menu.Ui().Find("RollButton");
            return dynamic_cast<const InGameState*>(menu.State()) && ui->CurrentScreenId() == std::string("in-game") &&
                   roll && menu.Ui().IsTappable(*roll);
        }));
        menu.Tap("RollButton");
        menu.host.Step(200);
        menu.Tap("SettingsButton");
        menu.Tap("Window/QuitButton");
        ASSERT_TRUE(menu.ReachMainMenu());
        EXPECT_EQ(menu.Ui().ReadText("TopBar/PlayerCard/Name"), "Robin");
        menu.SaveAll();
    }
    GameRun again(folder.Path());
    ASSERT_TRUE(again.ReachMainMenu()) << "the match that was left is not resumed";
    EXPECT_EQ(again.Ui().ReadText("TopBar/PlayerCard/Name"), "Robin");
    auto* card = again.Ui().Find("TopBar/PlayerCard")->GetComponent<ProfileWidget>();
    EXPECT_EQ(card->CurrentSpriteIndex(), 5);
    auto player = again.Root().Resolve<ZAV::SaveSystem::IMOXPlayerDataData>();
    EXPECT_EQ(player->GetPlayerName(), std::string("Robin"));
    EXPECT_EQ(player->GetAvatarIndex(), 5);
    again.Tap("TopBar/Settings");
    EXPECT_FALSE(again.Ui().Find("SoundRow/Switch")->GetComponent<Engine::Toggle>()->IsOn());
}

}  // namespace
