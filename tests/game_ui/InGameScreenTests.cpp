// The match table from its template, driven as the In-Game state drives it and tapped through the event
// system as a player would: what each tap publishes, the reroll's price, the delayed hides, the tiles'
// taps and refusals, and the hints' completion calls.

#include "config/AudioConfigSO.h"
#include "config/EconomyConfigSO.h"
#include "core/services/BalanceService.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/UIAutomation.h"
#include "events/EventBus.h"
#include "events/handlers/IBackRequestedHandler.h"
#include "events/handlers/IButtonClickedHandler.h"
#include "events/handlers/IRerollRequestedHandler.h"
#include "events/handlers/IRollRequestedHandler.h"
#include "events/handlers/IScoreRequestedHandler.h"
#include "events/handlers/ITileToggledHandler.h"
#include "game_ui/InGameProfileWidget.h"
#include "game_ui/MOXFlyingScore.h"
#include "game_ui/MOXInGameScreen.h"
#include "game_ui/MOXTile.h"
#include "game_ui/TableHost.h"
#include "game_ui/TableTemplates.h"
#include "game_ui/dice/DiceController.h"
#include "game_ui/dice/DiceTemplate.h"
#include "save/records/MOXPlayerDataData.h"
#include "save/records/SaveRecordTools.h"
#include "support/FakeUISystem.h"
#include "support/RecordingAudio.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ZAV::Runtime::Core;
using TableTest::TableHost;
namespace GameUI = ZAV::Runtime::GameUI;

// Writes the events of six handler interfaces into one list, so a test can check the order between
// different kinds of event, such as a click coming before its request.
class Publications : public IButtonClickedHandler,
                     public IRollRequestedHandler,
                     public IScoreRequestedHandler,
                     public IRerollRequestedHandler,
                     public IBackRequestedHandler,
                     public ITileToggledHandler {
public:
    explicit Publications(EventBus& bus) {
        bus.Subscribe<IButtonClickedHandler>(this);
        bus.Subscribe<IRollRequestedHandler>(this);
        bus.Subscribe<IScoreRequestedHandler>(this);
        bus.Subscribe<IRerollRequestedHandler>(this);
        bus.Subscribe<IBackRequestedHandler>(this);
        bus.Subscribe<ITileToggledHandler>(this);
    }
    void OnButtonClicked(const std::string& button, const std::string& screen) override {
        lines.push_back(button + " " + screen);
    }
    void OnRollRequested() override { lines.push_back("roll"); }
    void OnScoreRequested() override { lines.push_back("score"); }
    void OnRerollRequested() override { lines.push_back("reroll"); }
    void OnBackRequested() override { lines.push_back("back"); }
    void OnTileToggled(int32_t tile) override { lines.push_back("tile " + std::to_string(tile)); }
    // Hands over the lines and leaves the list empty, so each check sees just what was published
    // since the previous one.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
    std::vector<std::string> lines;
};

class InGameScreen : public ::testing::Test {
protected:
    // Builds the screen in the order its parts depend on: templates are registered before they are
    // looked up, the canvas gets a raycaster so that taps can hit, and the dice exist before they
    // are handed over as a service. The screen is then initialised and shown, so tests start with
    // it on display.
    InGameScreen() {
        RegisterTableTemplates(templates, nullptr);
        GameUI::RegisterDiceTemplate(templates, {});
        auto* canvas = TableHost::Canvas();
        canvas->AddComponent<Engine::GraphicRaycaster>();
        auto* diceObject = templates.Find(GameUI::DICE_TEMPLATE_KEY)->Instantiate(canvas);
        dice = diceObject->GetComponent<GameUI::DiceController>();
        screenObject = templates.Find(TableTemplateKeys::InGameScreen)->Instantiate(canvas);
        screen = screenObject->GetComponent<MOXInGameScreen>();
        player = std::make_shared<ZAV::SaveSystem::MOXPlayerDataData>();
        // Comes before the gold is set, because copying a default record over the player
        // afterwards would undo the 100.
        ZAV::SaveSystem::CopyLoadedRecord(ZAV::SaveSystem::MOXPlayerDataData{}, *player);
        player->SetGold(100);
        economy->RerollPriceGold = 25;
        audioConfig->MOXTileClickSound = "audio/sfx_tile_click";
        MOXInGameScreen::Collaborators services;
        services.balanceService = std::make_shared<ZAV::Runtime::Services::BalanceService>(player, bus);
        services.uiSystem = ui;
        services.eventBus = bus;
        services.audioManager = audio;
        services.audioConfig = audioConfig;
        services.economyConfig = economy;
        services.playerData = player;
        services.dice = dice;
        screen->SetServices(services);
        Run(screen->InitializeAsync("in-game"));
        Run(screen->ShowAsync(false));
    }
    // Advances the engine until the task is done, for at most 5 seconds, and takes the result only
    // once completion is certain. A failed ASSERT returns from this helper and not from the test.
    void Run(Engine::Task<> task) {
        host.Runtime().Automation().StepUntil([&] { return task.IsCompleted(); }, 5.0);
        ASSERT_TRUE(task.IsCompleted());
        task.GetResult();
    }
    Engine::UIAutomation& Ui() { return host.Runtime().Automation(); }
    // Searches from the screen's own transform and also reaches inactive children, which lets
    // Active report false for a hidden part. The path must exist, since the result is dereferenced
    // unchecked.
    Engine::GameObject& Object(const std::string& path) {
        return screenObject->GetTransform().Find(path)->GetGameObject();
    }
    Engine::Button& ButtonAt(const std::string& path) { return *Object(path).GetComponent<Engine::Button>(); }
    bool Active(const std::string& path) { return Object(path).ActiveSelf(); }
    std::string Text(const std::string& path) { return Ui().ReadText(std::string("") + path); }
    // Puts the screen where a bust leaves it: no Roll button, the points on show and the reroll at
    // its normal price. The 0.2 s wait is longer than the 0.1 s hide delay, so the Roll button is
    // really gone afterwards.
    void ShowBustedDecision(int points) {
        screen->SetRollButtonVisible(false);
        screen->SetBustedDecisionButtonsVisible(true, points);
        screen->SetDefaultRerollText();
        host.StepSeconds(0.2);
    }

    TableHost host;
    Engine::TemplateRegistry templates;
    std::shared_ptr<EventBus> bus = std::make_shared<EventBus>();
    // Subscribes in its constructor, so the bus has to be declared above it.
    Publications published{*bus};
    std::shared_ptr<TestSupport::FakeUISystem> ui = std::make_shared<TestSupport::FakeUISystem>();
    std::shared_ptr<TestSupport::RecordingAudio> audio = std::make_shared<TestSupport::RecordingAudio>();
    std::shared_ptr<AudioConfigSO> audioConfig = std::make_shared<AudioConfigSO>();
    std::shared_ptr<EconomyConfigSO> economy = std::make_shared<EconomyConfigSO>();
    std::shared_ptr<ZAV::SaveSystem::MOXPlayerDataData> player;
    // These three point at objects living on the host's canvas; the fixture does not own them.
    GameUI::DiceController* dice = nullptr;
    Engine::GameObject* screenObject = nullptr;
    MOXInGameScreen* screen = nullptr;
};

TEST_F(InGameScreen, EachButtonPublishesItsClickThenItsRequest) {
    screen->SetRollButtonVisible(true);
    host.Step();
    ASSERT_TRUE(Ui().Tap("RollButton"));
    ASSERT_TRUE(Ui().Tap("BackButton"));
    ASSERT_TRUE(Ui().Tap("SettingsButton"));
    // Settings has no request event of its own: the screen publishes the click and opens the
    // settings through the UI system, which the next check confirms.
    EXPECT_EQ(published.Take(), (std::vector<std::string>{"roll_button in-game", "roll", "back_button in-game", "back",
                                                          "settings_button in-game"}));
    EXPECT_EQ(ui->calls, std::vector<std::string>{"show settings animated"});

    ShowBustedDecision(4);
    ASSERT_TRUE(Ui().Tap("ScoreButton"));
    EXPECT_EQ(published.Take(), (std::vector<std::string>{"score_button in-game", "score"}));
    EXPECT_EQ(player->GetGold(), 100) << "committing the points costs nothing";
}

TEST_F(InGameScreen, ADecisionTapLocksBothButtonsSoRerollIsNeverChargedTwiceOrForNothing) {
    ShowBustedDecision(6);
    ASSERT_TRUE(ButtonAt("RerollButton").IsInteractable());
    ASSERT_TRUE(Ui().Tap("RerollButton"));
    // The driver hides the decision as it rolls; until the hide lands 0.1 s later the buttons are still up.
    screen->SetBustedDecisionButtonsVisible(false, 0);
    // After the first reroll 75 gold remain, still enough for another at 25. Affordability alone
    // would therefore enable the button again, and only the lock taken by the first tap keeps it
    // shut.
    EXPECT_FALSE(ButtonAt("RerollButton").IsInteractable()) << "the spend's balance update must not reopen it";
    EXPECT_FALSE(ButtonAt("ScoreButton").IsInteractable());
    Ui().Tap("RerollButton");
    Ui().Tap("ScoreButton");
    EXPECT_EQ(player->GetGold(), 75) << "charged exactly once";
    EXPECT_EQ(published.Take(), (std::vector<std::string>{"reroll_button in-game", "reroll"}));

    // Shown again after the next bust: both take taps again.
    host.StepSeconds(0.2);
    ShowBustedDecision(3);
    EXPECT_TRUE(ButtonAt("ScoreButton").IsInteractable());
    EXPECT_TRUE(ButtonAt("RerollButton").IsInteractable());

    // Score first: a Reroll tap in the same window costs nothing and asks for nothing.
    ASSERT_TRUE(Ui().Tap("ScoreButton"));
    // Gold is at 75 and the reroll costs 25, so again it is the lock and not the price that stops
    // this tap.
    Ui().Tap("RerollButton");
    EXPECT_EQ(player->GetGold(), 75);
    EXPECT_EQ(published.Take(), (std::vector<std::string>{"score_button in-game", "score"}));
}

TEST_F(InGameScreen, RerollIsInteractableWhenFreeOrAffordableAndPaysOnlyWhatItCosts) {
    struct Case {
        const char* name;
        int32_t price;
        int64_t gold;
        bool free;
        bool interactable;
        int64_t goldAfterTap;
        bool publishes;
        std::string caption;
    };
    // Covers both sides of the price: 24 gold against 25 is refused and stays 24, while 25 is
    // accepted and leaves 0. The tutorial row keeps the price at 25 with no gold, so it can pass
    // only if the price is waived.
    const Case cases[] = {
        {"price 0", 0, 0, false, true, 0, true, "Reroll <sprite=0>0"},
        {"free in the tutorial", 25, 0, true, true, 0, true, "Reroll"},
        {"one short", 25, 24, false, false, 24, false, "Reroll <sprite=0>25"},
        {"exactly enough", 25, 25, false, true, 0, true, "Reroll <sprite=0>25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        economy->RerollPriceGold = c.price;
        player->SetGold(c.gold);
        ShowBustedDecision(5);
        // Must follow ShowBustedDecision, which sets the normal reroll text and would end the free
        // reroll again.
        if (c.free) screen->SetTutorialRerollText();
        EXPECT_EQ(ButtonAt("RerollButton").IsInteractable(), c.interactable);
        EXPECT_EQ(Text("RerollButton/Caption"), c.caption);
        // Invoking the click event directly skips the interactable check, so the "one short" row
        // proves that the handler itself refuses to charge or publish when the gold is missing.
        ButtonAt("RerollButton").OnClick().Invoke();  // also when the button would not take a tap
        EXPECT_EQ(player->GetGold(), c.goldAfterTap);
        const std::vector<std::string> expected =
            c.publishes ? std::vector<std::string>{"reroll_button in-game", "reroll"} : std::vector<std::string>{};
        EXPECT_EQ(published.Take(), expected);
        if (!c.publishes) {
            EXPECT_TRUE(ButtonAt("ScoreButton").IsInteractable()) << "the points can still be committed";
        }
        // Lets the hide land before the next row, so that its show starts a fresh decision with
        // the buttons unlocked.
        screen->SetBustedDecisionButtonsVisible(false, 0);
        host.StepSeconds(0.2);
    }
}

TEST_F(InGameScreen, ABalanceUpdateRefreshesRerollOnlyWhileTheScreenIsShown) {
    player->SetGold(24);
    ShowBustedDecision(5);
    ASSERT_FALSE(ButtonAt("RerollButton").IsInteractable());
    // A second service over the same record and bus. The screen was not given this one, so it can
    // learn of the changes only through the bus.
    ZAV::Runtime::Services::BalanceService balance(player, bus);
    balance.Add(1, "test");
    EXPECT_TRUE(ButtonAt("RerollButton").IsInteractable());

    ASSERT_TRUE(balance.TrySpend(1, "test"));
    EXPECT_FALSE(ButtonAt("RerollButton").IsInteractable());
    Run(screen->HideAsync(false));
    // Brings the gold back to 25, which enabled the button before. It stays disabled because the
    // screen stopped listening when it was hidden.
    balance.Add(1, "test");
    EXPECT_FALSE(ButtonAt("RerollButton").IsInteractable()) << "a hidden screen does not listen";
}

TEST_F(InGameScreen, HidesWaitTheirDelayAndTheLatestRequestWins) {
    screen->SetRollButtonVisible(true);
    screen->SetRollButtonVisible(false);
    // The show comes halfway through the 0.1 s delay. The 0.2 s that follow would be enough for
    // the cancelled hide to land if it were still pending.
    host.StepSeconds(0.05);
    screen->SetRollButtonVisible(true);
    host.StepSeconds(0.2);
    EXPECT_TRUE(Active("RollButton")) << "a show within the delay cancels the hide";

    screen->SetRollButtonVisible(false);
    host.StepSeconds(0.05);
    screen->SetRollButtonVisible(false);
    // Now 0.12 s after the first hide but 0.07 s after the second, so a timer left over from the
    // first would already have hidden the button. Another 0.05 s completes the second delay.
    host.StepSeconds(0.07);
    EXPECT_TRUE(Active("RollButton")) << "0.1 s counts from the second hide";
    host.StepSeconds(0.05);
    EXPECT_FALSE(Active("RollButton"));

    screen->SetBustedDecisionButtonsVisible(true, 7);
    for (const char* part : {"ScoreButton", "RerollButton", "BustedScore"}) EXPECT_TRUE(Active(part)) << part;
    EXPECT_EQ(Text("BustedScore/Points"), "7 Points!");
    screen->SetBustedDecisionButtonsVisible(false, 0);
    EXPECT_TRUE(Active("ScoreButton"));
    host.StepSeconds(0.15);
    for (const char* part : {"ScoreButton", "RerollButton", "BustedScore"}) EXPECT_FALSE(Active(part)) << part;
    EXPECT_EQ(Text("BustedScore/Points"), "7 Points!") << "a hide leaves the text";
}

TEST_F(InGameScreen, OpenTilesTakeTapsAsAGroupAndTheValidatorDecidesEachTap) {
    const auto& tiles = screen->PlayerTiles();
    ASSERT_EQ(tiles.size(), 12u);
    IMOXInGameScreen::Board board;
    board.fill(true);
    // True means open, so tile 4 is the one that is shut.
    board[4] = false;
    screen->UpdatePlayerTiles(board);
    host.StepSeconds(0.6);

    // Counts a tile when a tap can reach it and its button is interactable; either condition alone
    // is not enough.
    auto tappable = [&] {
        std::vector<int> open;
        for (size_t i = 0; i < tiles.size(); ++i)
            if (Ui().IsTappable(tiles[i]->GetGameObject()) &&
                tiles[i]->GetGameObject().GetComponent<Engine::Button>()->IsInteractable())
                open.push_back(static_cast<int>(i));
        return open;
    };
    screen->SetClickableTiles(std::vector<int32_t>{2});
    std::vector<int> allButShut{0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11};
    EXPECT_EQ(tappable(), allButShut) << "every open tile, not only the listed one";
    // An empty list and no list at all must both close the row. Listing tile 2 again after each
    // makes the second case start from open tiles, and leaves them open for the taps below.
    for (const auto& none :
         {std::optional<std::vector<int32_t>>{std::vector<int32_t>{}}, std::optional<std::vector<int32_t>>{}}) {
        screen->SetClickableTiles(none);
        EXPECT_TRUE(tappable().empty());
        screen->SetClickableTiles(std::vector<int32_t>{2});
    }
    for (const auto& tile : screen->OpponentTiles())
        EXPECT_FALSE(tile->GetGameObject().GetComponent<Engine::Button>()->IsInteractable());

    std::vector<int> asked;
    screen->SetTileClickValidator([&](int32_t tile) {
        asked.push_back(tile);
        return tile == 2;
    });
    // The tap itself succeeds because tile 7 is open. The refusal comes from the validator, which
    // accepts tile 2 alone.
    ASSERT_TRUE(Ui().Tap(tiles[7]->GetGameObject()));
    EXPECT_TRUE(published.Take().empty()) << "a refused tap publishes nothing";
    EXPECT_TRUE(audio->played.empty()) << "and plays no click";
    // A short wait, so the positions are read in the middle of the shake and not after it has
    // settled.
    host.StepSeconds(0.03);
    const float tileX = tiles[7]->GetTransform().Find("Face")->LocalPosition().x;
    const float labelX = tiles[7]->GetTransform().Find("Numeral")->LocalPosition().x;
    EXPECT_NE(tileX, 0.f) << "the tile shakes";
    // The product is positive only when both offsets are non-zero and have the same sign.
    EXPECT_GT(tileX * labelX, 0.f) << "the tile and its number shake the same way";

    ASSERT_TRUE(Ui().Tap(tiles[2]->GetGameObject()));
    EXPECT_EQ(published.Take(), std::vector<std::string>{"tile 2"});
    EXPECT_EQ(audio->played, std::vector<std::string>{"audio/sfx_tile_click"});
    // The validator was asked once per tap and in the order of the taps.
    EXPECT_EQ(asked, (std::vector<int>{7, 2}));
}

TEST_F(InGameScreen, HintsCallTheirCompletionOnceAtTheEndAndNeverWhenStopped) {
    int outside = 0, stopped = 0, tile = 0, roll = 0, busted = 0;
    // The row has 12 tiles, so 11 is the last index and 12 lies just past it.
    screen->PlayHintOnTile(12, [&] { ++outside; });
    EXPECT_EQ(outside, 1) << "an index past the row answers at once";
    screen->PlayHintOnRollButton([&] { ++roll; });
    EXPECT_EQ(roll, 1) << "a hidden roll button answers at once";

    screen->PlayHintOnTile(3, [&] { ++stopped; });
    host.StepSeconds(0.3);
    // Stopped 0.3 s into a pulse of 0.83 s, so its completion was still to come and must be
    // dropped.
    screen->StopAllHints();
    screen->PlayHintOnTile(5, [&] { ++tile; });
    ShowBustedDecision(2);
    screen->PlayHintOnBustedButtons([&] { ++busted; });
    // The tile's pulse began 0.2 s before the buttons', since ShowBustedDecision waits that long.
    // After this step the buttons are at 0.3 s of 0.35 s and the tile at 0.5 s. The next 0.1 s
    // finishes the buttons alone, and the 0.5 s after that takes the tile to 1.1 s.
    host.StepSeconds(0.3);
    EXPECT_EQ(busted, 0);
    host.StepSeconds(0.1);
    EXPECT_EQ(busted, 1) << "both button pulses end after 0.35 s";
    EXPECT_EQ(tile, 0);
    host.StepSeconds(0.5);
    EXPECT_EQ(tile, 1) << "the tile's pulse ends after its 0.83 s";
    // Extra time in which a stopped hint could still call back, or a finished one call a second
    // time.
    host.StepSeconds(2.0);
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ((std::vector<int>{outside, tile, roll, busted}), (std::vector<int>{1, 1, 1, 1}));
}

TEST_F(InGameScreen, RoundTextAndTileValuesFlyingToThePanel) {
    screen->UpdateRound(2, 3);
    EXPECT_EQ(Text("RoundText"), "Round 2/3");
    // Index 20 lies outside the 12 tiles, so there is nothing to fly from. The flag picks the
    // player's panel, and the last argument is the number it counts up to.
    auto flight = screen->AnimateTileScoresAsync({20}, true, 5);
    Run(std::move(flight));
    host.StepSeconds(0.5);
    EXPECT_EQ(Text("PlayerPanel/Round"), "5") << "nothing flies from a tile that is not there, the count still runs";
    Run(screen->AnimateTileScoresAsync({1, 2}, false, 5));
    // The text is read half a second after the task has completed, which leaves the count in the
    // panel time to reach 5.
    host.StepSeconds(0.5);
    EXPECT_EQ(Text("OpponentPanel/Round"), "5");
}

}  // namespace
