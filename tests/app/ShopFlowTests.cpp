// The shop and the dice tab in the whole game, by taps: a gold pack bought through the checkout dialog,
// the welcome gold claimed, a dice face bought and equipped, and that face on the dice of the next match.

#include "app/GameComposition.h"
#include "core/composition/ProjectScope.h"
#include "core/services/IBalanceService.h"
#include "core/states/GameStateMachineController.h"
#include "core/states/InGameState.h"
#include "core/states/MainMenuState.h"
#include "engine/mesh/Renderer.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAutomation.h"
#include "save/records/IMOXPlayerDataData.h"
#include "save/service/ISaveSystemService.h"
#include "services/purchasing/Purchaser.h"
#include "support/SceneHost.h"
#include "support/TestApp.h"
#include "ui/IUISystem.h"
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

    TestSupport::SceneHost host;
    DiceGame::GameComposition game;
};

TEST(ShopFlow, GoldBoughtAndClaimedBuysADiceFaceThatTheNextMatchRollsWith) {
    TestSupport::TempFolder folder;
    {
        GameRun first(folder.Path());
        ASSERT_TRUE(first.StepUntil([&] { return dynamic_cast<const InGameState*>(first.State()) != nullptr; }));
        first.Root().Resolve<ZAV::SaveSystem::IMOXPlayerDataData>()->SetTutorialSeen(true);
        auto saving = first.Root().Resolve<ZAV::SaveSystem::ISaveSystemService>()->SaveAllData(false);
        ASSERT_TRUE(first.StepUntil([&] { return saving.IsCompleted(); }));
    }
    GameRun run(folder.Path());
    ASSERT_TRUE(run.ReachMainMenu());
    const int64_t start = run.Gold();
    // The store answers a moment after the start, as a real one would.
    auto purchaser = run.Root().Resolve<ZAV::ThirdParty::Purchaser>();
    ASSERT_TRUE(run.StepUntil([&] { return purchaser->GetProductPrice("gold_pack_small").has_value(); }));

    // The smallest pack, bought through the game's own checkout.
    run.OpenTab("TabButton_2_Shop");
    run.ScrollTo("ShopPage", 0);
    auto* pack = run.Ui().Find("ShopPage/Viewport/Content/GoldItems");
    ASSERT_NE(pack, nullptr);
    ASSERT_GT(pack->ChildCount(), 0);
    auto* buy = pack->GetChild(0)->GetTransform().Find("BuyButton");
    ASSERT_NE(buy, nullptr);
    ASSERT_TRUE(run.TapWhenTappable(&buy->GetGameObject()));
    ASSERT_TRUE(run.StepUntil([&] { return run.Ui().Find("Window/BuyButton") != nullptr; })) << "the checkout asks";
    ASSERT_TRUE(run.TapWhenTappable(run.Ui().Find("Window/BuyButton")));
    ASSERT_TRUE(run.StepUntil([&] { return run.Gold() == start + 1000; })) << run.Gold();

    // The welcome gold, once.
    run.ScrollTo("ShopPage", 1);
    auto* promos = run.Ui().Find("ShopPage/Viewport/Content/PromoItems");
    ASSERT_NE(promos, nullptr);
    Engine::GameObject* welcome = nullptr;
    for (int i = 0; i < promos->ChildCount(); ++i) {
        auto* title = promos->GetChild(i)->GetTransform().Find("Title");
        if (title && TextOf(title->GetGameObject()) == "Free Gold") welcome = promos->GetChild(i);
    }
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
    {
        GameRun first(folder.Path());
        ASSERT_TRUE(first.StepUntil([&] { return dynamic_cast<const InGameState*>(first.State()) != nullptr; }));
        first.Root().Resolve<ZAV::SaveSystem::IMOXPlayerDataData>()->SetTutorialSeen(true);
        auto saving = first.Root().Resolve<ZAV::SaveSystem::ISaveSystemService>()->SaveAllData(false);
        ASSERT_TRUE(first.StepUntil([&] { return saving.IsCompleted(); }));
    }
    GameRun run(folder.Path());
    ASSERT_TRUE(run.ReachMainMenu());
    const int64_t start = run.Gold();
    run.OpenTab("TabButton_2_Shop");
    run.ScrollTo("ShopPage", 1);
    auto* promos = run.Ui().Find("ShopPage/Viewport/Content/PromoItems");
    ASSERT_NE(promos, nullptr);
    Engine::GameObject* welcome = nullptr;
    for (int i = 0; i < promos->ChildCount(); ++i) {
        auto* title = promos->GetChild(i)->GetTransform().Find("Title");
        if (title && TextOf(title->GetGameObject()) == "Free Gold") welcome = promos->GetChild(i);
    }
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

}  // namespace
