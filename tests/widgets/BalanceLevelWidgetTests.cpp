// The gold display's count-up against the real balance service and bus, and the level bar's fill and text.

#include "core/services/BalanceService.h"
#include "engine/ui/Button.h"
#include "events/EventBus.h"
#include "game_ui/TableHost.h"
#include "save/records/MOXPlayerDataData.h"
#include "widgets/BalanceWidget.h"
#include "widgets/LevelWidget.h"

#include <gtest/gtest.h>

namespace {

using TableTest::TableHost;
using ZAV::Runtime::Core::EventBus;
using ZAV::Runtime::Core::UI::Widgets::BalanceWidget;
using ZAV::Runtime::Core::UI::Widgets::LevelWidget;

// Joins the widget to a real service and bus over a record held in memory. Configure is left to
// each test, because the balance at that moment decides what the label first shows.
class Balance : public ::testing::Test {
protected:
    Balance() {
        canvas = TableHost::Canvas();
        auto* root = TableHost::Rect(canvas, "Balance", {300, 100});
        widget = root->GetGameObject().AddComponent<BalanceWidget>();
        label =
            TableHost::Rect(&root->GetGameObject(), "Amount", {200, 80})->GetGameObject().AddComponent<Engine::Text>();
        button = root->GetGameObject().AddComponent<Engine::Button>();
        widget->SetBalanceText(label);
        widget->SetButton(button);
        widget->SetIconTransform(TableHost::Rect(&root->GetGameObject(), "Coin", {80, 80}, {-100, 0}));
        // The record is made by hand and never read from a save, so the fixture marks it loaded
        // itself.
        player->IsLoaded = true;
        host.Step();
    }
    // Writes the record and then publishes. Calling SetGold on the player alone changes the
    // balance without telling the widget, which some tests use on purpose.
    void SetGold(int64_t gold) {
        player->SetGold(gold);
        service->PublishBalanceUpdated();
    }
    const std::string& Shown() const { return label->GetText(); }

    TableHost host;
    Engine::GameObject* canvas = nullptr;
    BalanceWidget* widget = nullptr;
    Engine::Text* label = nullptr;
    Engine::Button* button = nullptr;
    std::shared_ptr<EventBus> bus = std::make_shared<EventBus>();
    std::shared_ptr<ZAV::SaveSystem::MOXPlayerDataData> player = std::make_shared<ZAV::SaveSystem::MOXPlayerDataData>();
    // Declared after bus and player because its initializer uses both, and members are built in
    // order of declaration.
    std::shared_ptr<ZAV::Runtime::Services::BalanceService> service =
        std::make_shared<ZAV::Runtime::Services::BalanceService>(player, bus);
};

TEST_F(Balance, FollowsPublishedBalancesAndReportsTaps) {
    player->SetGold(120);
    widget->Configure(service, bus);
    // Nothing has been published yet: Configure itself reads the balance from the service.
    EXPECT_EQ(Shown(), "120");
    // Add both changes the record and publishes, so the label follows at once: 120 + 1234567 =
    // 1234687.
    service->Add(1234567, "test");
    EXPECT_EQ(Shown(), "1234687");  // plain digits, no grouping
    int clicks = 0;
    auto subscription = widget->Clicked().Subscribe([&] { ++clicks; });
    button->OnClick().Invoke();
    EXPECT_EQ(clicks, 1);

    // Away while the balance changes, it shows the current balance when it is back.
    widget->GetGameObject().SetActive(false);
    // Published while the widget is inactive, so the label keeps its old text until the widget is
    // active again.
    SetGold(50);
    EXPECT_EQ(Shown(), "1234687");
    widget->GetGameObject().SetActive(true);
    EXPECT_EQ(Shown(), "50");
}

TEST_F(Balance, CountUpFreezesTheLabelStepsFromArrivalsAndEndsOnTheServiceBalance) {
    player->SetGold(500);
    widget->Configure(service, bus);
    // Begins before the gold is added, so the target is the shown 500 plus 1000. The publication
    // made by Add then finds a count in progress and leaves the label alone.
    widget->BeginBalanceAnimation(1000);
    service->Add(1000, "claim");
    EXPECT_EQ(Shown(), "500");
    EXPECT_EQ(widget->TargetBalance(), 1500);
    // A lower publication during the count does not lower the target.
    service->PublishBalanceUpdated(900);
    EXPECT_EQ(widget->TargetBalance(), 1500);
    // Each step of 83.33 is rounded to 83 before it is added, so twelve steps give 500 + 12 * 83 =
    // 1496, four short of the target.
    for (int i = 0; i < 12; ++i) widget->StepBalanceAnimation(1000.f / 12.f);
    EXPECT_EQ(Shown(), "1496");
    // Closes the gap left by rounding by taking the service's balance, 1500; the 900 published
    // during the count leaves no trace.
    widget->CompleteBalanceAnimation();
    EXPECT_EQ(Shown(), "1500");
    // Published balances show again once the count is over.
    SetGold(1510);
    EXPECT_EQ(Shown(), "1510");
}

TEST_F(Balance, StepsRoundHalvesToEvenNeverBelowOneAndStopAtTheTarget) {
    struct Case {
        float delta;
        int64_t added;
    };
    // 0.2 and 0.5 both round to 0 and are raised to 1. The halves go to the even neighbour, 2.5 to
    // 2 and 3.5 to 4. 500 is cut to the 100 still left before the target.
    for (const Case c :
         {Case{0.2f, 1}, Case{0.5f, 1}, Case{2.5f, 2}, Case{3.5f, 4}, Case{83.4f, 83}, Case{500.f, 100}}) {
        // The count never touches the record, so every round starts from 100 again once Configure
        // has read it.
        player->SetGold(100);
        widget->Configure(service, bus);
        widget->BeginBalanceAnimation(100);
        widget->StepBalanceAnimation(c.delta);
        EXPECT_EQ(widget->DisplayedBalance(), 100 + c.added) << c.delta;
        // Ends the count, so the next round's Begin does not meet one still running.
        widget->CompleteBalanceAnimation();
    }
}

TEST_F(Balance, CountUpEdges) {
    // From a shown 0 the count starts at the service's balance.
    widget->Configure(service, bus);
    player->SetGold(300);  // not published: the label still reads 0
    EXPECT_EQ(Shown(), "0");
    // The shown 0 is not used as the start: the label jumps to the service's 300 and the target
    // becomes 300 + 200 = 500.
    widget->BeginBalanceAnimation(200);
    EXPECT_EQ(Shown(), "300");
    EXPECT_EQ(widget->TargetBalance(), 500);
    widget->CompleteBalanceAnimation();

    // Begin with nothing to add is ignored, so Step and Complete do nothing and updates still show.
    for (int increase : {0, -5}) {
        SetGold(40);
        widget->BeginBalanceAnimation(increase);
        // An increase of 0 or less starts no count, so the label is not frozen and the 45
        // published below gets through.
        EXPECT_FALSE(widget->IsAnimating());
        widget->StepBalanceAnimation(10);
        EXPECT_EQ(Shown(), "40");
        SetGold(45);
        EXPECT_EQ(Shown(), "45");
    }
}

TEST_F(Balance, WithoutAServiceWarnsAndKeepsItsLabel) {
    label->SetText("7");
    // With no service there is no balance to read, so the text set beforehand stays. The
    // subscription to the bus is made all the same.
    widget->Configure(nullptr, bus);
    EXPECT_EQ(Shown(), "7");
    // The bus still reaches it.
    bus->NotifyBalanceUpdated(12);
    EXPECT_EQ(Shown(), "12");
}

TEST_F(Balance, ConfiguredOnAnotherBusLeavesTheFirst) {
    widget->Configure(service, bus);
    auto other = std::make_shared<EventBus>();
    // Configuring again moves the subscription. If the first bus were still heard, the 99 below
    // would replace the 0.
    widget->Configure(service, other);
    bus->NotifyBalanceUpdated(99);
    EXPECT_EQ(Shown(), "0");
    other->NotifyBalanceUpdated(77);
    EXPECT_EQ(Shown(), "77");
}

// The level widget needs neither service nor bus; its values are handed in directly, so no frame
// is stepped.
TEST(LevelWidgetTest, BarAndTexts) {
    TableHost host;
    auto* canvas = TableHost::Canvas();
    auto* root = TableHost::Rect(canvas, "Level", {400, 100});
    auto* widget = root->GetGameObject().AddComponent<LevelWidget>();
    auto* fill =
        TableHost::Rect(&root->GetGameObject(), "Fill", {300, 20})->GetGameObject().AddComponent<Engine::Image>();
    auto* xp = TableHost::Rect(&root->GetGameObject(), "Xp", {300, 40})->GetGameObject().AddComponent<Engine::Text>();
    auto* level = TableHost::Rect(&root->GetGameObject(), "Lv", {60, 60})->GetGameObject().AddComponent<Engine::Text>();
    widget->SetExperienceBarFill(fill);
    widget->SetExperienceText(xp);
    widget->SetLevelText(level);
    struct Case {
        int current, needed;
        float fill;
        const char* text;
    };
    // The fill is current / needed held between 0 and 1: 30 / 125 = 0.24, 200 / 125 = 1.6 becomes
    // 1, and -10 / 100 becomes 0. A needed value of 0 gives an empty bar instead of a division.
    // The text keeps the raw numbers in every case.
    for (const Case c : {Case{30, 125, 0.24f, "30 / 125"}, Case{30, 0, 0.f, "30 / 0"}, Case{200, 125, 1.f, "200 / 125"},
                         Case{-10, 100, 0.f, "-10 / 100"}}) {
        widget->UpdateExperience(c.current, c.needed);
        EXPECT_FLOAT_EQ(fill->FillAmount(), c.fill) << c.text;
        EXPECT_EQ(xp->GetText(), c.text);
    }
    // The order is level, current, needed: 12 goes to the level text, 5 and 375 to the bar and its
    // text.
    widget->Configure(12, 5, 375);
    EXPECT_EQ(level->GetText(), "12");
    EXPECT_EQ(xp->GetText(), "5 / 375");
    // Without an icon there is nowhere to fly to; a widget with nothing set does nothing.
    EXPECT_EQ(widget->WidgetTransform(), nullptr);
    // Has no bar, text or icon set. There is nothing to compare afterwards; the call only has to
    // return.
    auto* bare = TableHost::Rect(canvas, "Bare", {10, 10})->GetGameObject().AddComponent<LevelWidget>();
    bare->Configure(3, 1, 2);
}

}  // namespace
