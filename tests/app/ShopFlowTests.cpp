// The shop and the dice tab in the whole game, by taps: a gold pack bought through the checkout dialog,
// the welcome gold claimed, a dice face bought and equipped, and that face on the dice of the next match.

#include "app/GameComposition.h"
#include "core/composition/ProjectScope.h"
#include "core/services/IBalanceService.h"
#include "core/states/GameStateMachineController.h"
#include "core/states/InGameState.h"
#include "core/states/MainMenuState.h"
#include "engine/core/Log.h"
#include "engine/device/FileSystem.h"
#include "engine/mesh/Renderer.h"
#include "engine/outside/LocalStore.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAutomation.h"
#include "save/records/IMOXPlayerDataData.h"
#include "save/service/ISaveSystemService.h"
#include "services/purchasing/Purchaser.h"
#include "support/GameProcess.h"
#include "support/SceneHost.h"
#include "support/TestApp.h"
#include "ui/system/IUISystem.h"
#include "widgets/MoneyEarnAnimation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace ZAV::Runtime::Core;

std::string TextOf(const Engine::GameObject& object) {
    auto* text = object.GetComponent<Engine::Text>();
    return text ? text->GetText() : std::string();
}

struct GameRun {
    explicit GameRun(const std::filesystem::path& folder)
        : host(TestSupport::HeadlessOptions(folder)), game(host.App(), host.Scenes()) {}

    Engine::Resolver& Root() { return game.Root()->GetResolver(); }
    Engine::UIAutomation& Ui() { return host.Runtime().Automation(); }
    const IState* State() { return Root().Resolve<GameStateMachineController>()->Machine()->CurrentState(); }
    int64_t Gold() { return Root().Resolve<ZAV::Runtime::Services::IBalanceService>()->GetBalance(); }
    // Bounded in wall time: the store and the loads answer from other threads, which a busy machine slows.
    bool StepUntil(const std::function<bool()>& done, double wallSeconds = 30.0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            host.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    bool ReachMainMenu() {
        auto ui = Root().Resolve<ZAV::Runtime::Services::IUISystem>();
        return StepUntil([&] {
            auto* card = Ui().Find("TopBar/PlayerCard");
            return dynamic_cast<const MainMenuState*>(State()) && ui->CurrentScreenId() == std::string("main-menu") &&
                   card && Ui().IsTappable(*card);
        });
    }
    void OpenTab(const char* button) {
        ASSERT_TRUE(Ui().Tap(button)) << button;
        host.Step(60);
    }
    // Scrolls the page's list so that `child` of its content can be tapped.
    void ScrollTo(const char* page, float position) {
        auto* viewport = Ui().Find(std::string(page) + "/Viewport");
        ASSERT_NE(viewport, nullptr) << page;
        viewport->GetComponent<Engine::ScrollRect>()->SetNormalizedPosition({0, position});
        host.Step(5);
    }
    bool TapWhenTappable(Engine::GameObject* object) {
        if (object == nullptr || !StepUntil([&] { return Ui().IsTappable(*object); }, 12.0)) return false;
        const bool tapped = Ui().Tap(*object);
        host.Step(10);
        return tapped;
    }
    // The smallest pack (1000 gold), bought through the game's own checkout, from the main menu.
    void BuyTheSmallestPack() {
        // The store answers a moment after the start, as a real one would.
        auto purchaser = Root().Resolve<ZAV::ThirdParty::Purchaser>();
        ASSERT_TRUE(StepUntil([&] { return purchaser->GetProductPrice("gold_pack_small").has_value(); }));
        const int64_t before = Gold();
        OpenTab("TabButton_2_Shop");
        ScrollTo("ShopPage", 0);
        auto* pack = Ui().Find("ShopPage/Viewport/Content/GoldItems");
        ASSERT_NE(pack, nullptr);
        ASSERT_GT(pack->ChildCount(), 0);
        auto* buy = pack->GetChild(0)->GetTransform().Find("BuyButton");
        ASSERT_NE(buy, nullptr);
        ASSERT_TRUE(TapWhenTappable(&buy->GetGameObject()));
        ASSERT_TRUE(StepUntil([&] { return Ui().Find("Window/BuyButton") != nullptr; })) << "the checkout asks";
        ASSERT_TRUE(TapWhenTappable(Ui().Find("Window/BuyButton")));
        ASSERT_TRUE(StepUntil([&] { return Gold() == before + 1000; })) << Gold();
    }

    TestSupport::SceneHost host;
    DiceGame::GameComposition game;
};

// A first start that leaves the tutorial seen, so that the next one opens the main menu. Gives the gold
// the player then has.
int64_t StartPastTheTutorial(const std::filesystem::path& folder) {
    GameRun first(folder);
    EXPECT_TRUE(first.StepUntil([&] { return dynamic_cast<const InGameState*>(first.State()) != nullptr; }));
    first.Root().Resolve<ZAV::SaveSystem::IMOXPlayerDataData>()->SetTutorialSeen(true);
    auto saving = first.Root().Resolve<ZAV::SaveSystem::ISaveSystemService>()->SaveAllData(false);
    EXPECT_TRUE(first.StepUntil([&] { return saving.IsCompleted(); }));
    return first.Gold();
}

// The welcome gold's offer on the shop page, scrolled to where it can be tapped.
Engine::GameObject* WelcomeOffer(GameRun& run) {
    run.ScrollTo("ShopPage", 1);
    auto* promos = run.Ui().Find("ShopPage/Viewport/Content/PromoItems");
    EXPECT_NE(promos, nullptr);
    if (promos == nullptr) return nullptr;
    Engine::GameObject* welcome = nullptr;
    for (int i = 0; i < promos->ChildCount(); ++i) {
        auto* title = promos->GetChild(i)->GetTransform().Find("Title");
        if (title && TextOf(title->GetGameObject()) == "Free Gold") welcome = promos->GetChild(i);
    }
    return welcome;
}

TEST(ShopFlow, GoldBoughtAndClaimedBuysADiceFaceThatTheNextMatchRollsWith) {
    TestSupport::TempFolder folder;
    ASSERT_NO_FATAL_FAILURE(StartPastTheTutorial(folder.Path()));
    GameRun run(folder.Path());
    ASSERT_TRUE(run.ReachMainMenu());
    const int64_t start = run.Gold();
    ASSERT_NO_FATAL_FAILURE(run.BuyTheSmallestPack());

    // The welcome gold, once.
    auto* welcome = WelcomeOffer(run);
    ASSERT_NE(welcome, nullptr);
    ASSERT_TRUE(run.TapWhenTappable(&welcome->GetTransform().Find("ClaimButton")->GetGameObject()));
    run.host.Step(120);
    EXPECT_EQ(run.Gold(), start + 1250);

    // The ivory face, bought and so equipped.
    run.OpenTab("TabButton_1_Dice");
    auto cells = run.Ui().FindAll("DiceItemWidget(Clone)");
    ASSERT_GE(cells.size(), 2u);
    ASSERT_TRUE(run.TapWhenTappable(&cells[1]->GetTransform().Find("BuyButton")->GetGameObject()));
    EXPECT_EQ(run.Gold(), start + 1250 - 200);
    auto player = run.Root().Resolve<ZAV::SaveSystem::IMOXPlayerDataData>();
    EXPECT_EQ(player->GetSelectedDiceIndex(), 1);
    EXPECT_EQ(TextOf(cells[1]->GetTransform().Find("Label")->GetGameObject()), "In Use");

    // The next match rolls the ivory dice.
    run.OpenTab("TabButton_0_Home");
    ASSERT_TRUE(run.TapWhenTappable(run.Ui().Find("HomePage/PlayButton")));
    ASSERT_TRUE(run.StepUntil([&] { return dynamic_cast<const InGameState*>(run.State()) != nullptr; }));
    const int mainTex = Engine::Shader::PropertyToID("_MainTex");
    ASSERT_TRUE(run.StepUntil([&] {
        auto renderers = run.host.Scenes().FindObjectsOfType<Engine::Renderer>();
        if (renderers.empty()) return false;
        for (auto* renderer : renderers) {
            Engine::MaterialPropertyBlock block;
            renderer->GetPropertyBlock(block);
            auto texture = block.GetTexture(mainTex);
            if (!texture || texture->Name().find("ivory") == std::string::npos) return false;
        }
        return true;
    })) << "every die of the table wears the ivory face";
}

// The welcome gold's coins fly into the page's balance: the overlay they fly in stays up until the last one
// has landed, and the balance shows the whole amount then.
TEST(ShopFlow, TheShopsCoinsAllLandBeforeTheirOverlayGoes) {
    TestSupport::TempFolder folder;
    StartPastTheTutorial(folder.Path());
    ASSERT_FALSE(testing::Test::HasFailure());
    GameRun run(folder.Path());
    ASSERT_TRUE(run.ReachMainMenu());
    const int64_t start = run.Gold();
    run.OpenTab("TabButton_2_Shop");
    auto* welcome = WelcomeOffer(run);
    ASSERT_NE(welcome, nullptr);
    auto* claim = &welcome->GetTransform().Find("ClaimButton")->GetGameObject();
    ASSERT_TRUE(run.StepUntil([&] { return run.Ui().IsTappable(*claim); }));
    ASSERT_TRUE(run.Ui().Tap(*claim));

    auto* object = run.Ui().Find("MoneyEarnAnimation");
    ASSERT_NE(object, nullptr);
    auto* flight = object->GetComponent<MoneyEarnAnimation>();
    ASSERT_TRUE(run.StepUntil([&] { return flight->IsVisible(); }));
    const double flown = run.host.App().GetTime().GameTime();
    auto coinsInTheAir = [&] {
        int count = 0;
        for (const auto& coin : flight->MoneyObjects()) count += coin->GetGameObject().ActiveInHierarchy() ? 1 : 0;
        return count;
    };
    int vanished = 0;
    ASSERT_TRUE(run.StepUntil(
        [&] {
            if (!flight->IsVisible() || object->GetComponent<Engine::CanvasGroup>()->Alpha() <= 0.f) {
                vanished = coinsInTheAir();
                return true;
            }
            return false;
        },
        10.0));
    EXPECT_EQ(vanished, 0) << "coins were still in the air when their overlay went";
    EXPECT_GT(run.host.App().GetTime().GameTime() - flown, 2.0) << "twelve coins take over two seconds";
    EXPECT_EQ(run.Gold(), start + 250);
    EXPECT_EQ(run.Ui().ReadText("TopBar/Balance"), std::to_string(start + 250)) << "the count-up ended on the balance";
}

// A pending-orders file with a paid order beside a damaged entry, as a crash or a disk can leave it: the
// next start (the real game, a process of its own) grants the paid order, the purchase after it keeps
// that order, and the start after grants neither again.
TEST(ShopFlow, APaidOrderBesideADamagedOneIsGrantedOnceAndTheNextPurchaseKeepsIt) {
    TestSupport::TempFolder folder;
    const auto data = folder.Path() / "data";
    const int64_t start = StartPastTheTutorial(data);
    ASSERT_FALSE(testing::Test::HasFailure());
    const auto file = data / Engine::LocalStore::PENDING_ORDERS_FILE;
    const std::string orders = R"({"version":1,"orders":[{"id":"local-torn","cart":[{"product":7}]},)"
                               R"({"id":"local-paid","cart":[{"product":"gold_pack_large","quantity":1}]}]})";
    ASSERT_TRUE(Engine::WriteFileAtomically(file, std::string_view(orders)));

    TestSupport::GameProcessOptions options;
    options.waitFor = {"is kept as"};  // granted and confirmed: the damaged file has been set aside
    const auto process = TestSupport::RunGameProcess(folder.Path(), data.string(), options);
    EXPECT_TRUE(process.Exited(0)) << process.output;
    EXPECT_NE(process.output.find("Pending order 1 in " + file.string() + " cannot be read"), std::string::npos)
        << process.output;
    EXPECT_EQ(Engine::ReadFileText(file.string() + ".unreadable"), orders);
    {
        GameRun run(data);
        ASSERT_TRUE(run.ReachMainMenu());
        EXPECT_EQ(run.Gold(), start + 15000) << "the paid order, granted by the start before";
        ASSERT_NO_FATAL_FAILURE(run.BuyTheSmallestPack());
    }
    Engine::LogCapture log;
    GameRun last(data);
    ASSERT_TRUE(last.ReachMainMenu());
    // The last purchase may still be pending here (its confirmation follows its save): it is only confirmed.
    ASSERT_TRUE(last.StepUntil([&] { return log.ContainsSubstring(Engine::LogKind::Log, "pending purchases"); }));
    last.host.Step(60);
    EXPECT_EQ(last.Gold(), start + 16000);
    EXPECT_TRUE(Engine::LocalStore(data).PendingOrders().empty());
}

}  // namespace
