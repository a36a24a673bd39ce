// The dice page over the real dice and balance services: the three looks of a cell, buying with exactly
// the price, and the road from a refused buy through the insufficient-funds popup to the shop.

#include "config/DiceLibrarySO.h"
#include "core/services/BalanceService.h"
#include "core/services/DiceService.h"
#include "engine/core/Log.h"
#include "menus/ShopTemplates.h"
#include "menus/dice/DiceContentViewScreen.h"
#include "menus/dice/DiceItemWidget.h"
#include "menus/dice/InsufficientFundsPopup.h"
#include "save/records/MOXPlayerDataData.h"
#include "save/records/SaveRecordTools.h"
#include "support/UIFrameworkHost.h"
#include "ui/elements/BaseOverlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ZAV::Runtime::Core;
using namespace ZAV::Runtime::Services;
using ZAV::Runtime::Core::UI::Displays::Popups::InsufficientFundsPopup;
using ZAV::Runtime::Core::UI::Screens::DiceContentViewScreen;
using ZAV::Runtime::Core::UI::Widgets::DiceItemWidget;
using ZAV::SaveSystem::MOXPlayerDataData;

// Stands in for the shop overlay and counts every show asked of it, visible already or not.
class CountingShop : public BaseOverlay {
public:
    // Counts before handing on to the base, so a request for an overlay that is already visible is
    // counted as well.
    Engine::Task<> ShowAsync(bool playAnimation) override {
        ++shows;
        return BaseOverlay::ShowAsync(playAnimation);
    }
    // Static because the template creates the overlay and the tests hold no pointer to it. The
    // fixture sets it back to 0 for each test.
    static inline int shows = 0;
};

class DicePage : public ::testing::Test {
protected:
    // Configuration and templates come before Initialize; the player and the dice library are
    // filled in afterwards.
    DicePage() {
        host.config->Popups = {{"insufficient-funds", UI::ShopTemplateKeys::InsufficientFundsPopup, 0}};
        host.config->Overlays = {{"shop", "ShopStub", 0}};
        UI::RegisterShopTemplates(*host.templates, nullptr);
        host.templates->Register("ShopStub", "ShopStub", [](Engine::GameObject& root) {
            Kit::StretchRoot(root);
            root.AddComponent<CountingShop>()->SetCanvasGroup(root.AddComponent<Engine::CanvasGroup>());
        });
        host.Initialize();
        host.Step();
        CountingShop::shows = 0;
        // Copies a blank record into the existing object, because the balance and dice services
        // share that very pointer.
        ZAV::SaveSystem::CopyLoadedRecord(MOXPlayerDataData{}, *player);
        // Faces 0 and 3 are free; 1 and 2 cost 100 and 250.
        dice->SetLibrary(std::make_shared<DiceLibrarySO>(
            std::vector<DiceInfo>{{"m0", "t0", 0}, {"m1", "t1", 100}, {"m2", "t2", 250}, {"m3", "t3", -1}}));
    }
    // Creates the page on the first call and merely shows it again later. The services go in
    // before InitializeAsync, and that finishes before ShowAsync.
    void Open() {
        if (page == nullptr) {
            auto* object = host.templates->Find(UI::ShopTemplateKeys::DicePage)
                               ->Instantiate(&host.system->Root()->GetGameObject());
            page = object->GetComponent<DiceContentViewScreen>();
            page->SetServices(dice, balance, host.bus,
                              std::shared_ptr<IUISystem>(std::shared_ptr<void>(), host.system));
            TestSupport::Await(host, page->InitializeAsync("dice-page"));
        }
        TestSupport::Await(host, page->ShowAsync(false));
        host.Step();
    }
    // Each cell's label and which of its buttons shows: "B" buy, "S" select, "-" none.
    std::vector<std::string> Looks() const {
        std::vector<std::string> looks;
        for (const auto& ref : page->Cells()) {
            auto* cell = ref.Get();
            const auto& t = cell->GetTransform();
            // Reads each button's own flag rather than that of its parents, so the looks can also
            // be read while the page is hidden.
            const bool buy = t.Find("BuyButton")->GetGameObject().ActiveSelf();
            const bool select = t.Find("SelectButton")->GetGameObject().ActiveSelf();
            looks.push_back(cell->Label() + (buy ? " B" : "") + (select ? " S" : "") + (!buy && !select ? " -" : ""));
        }
        return looks;
    }
    Engine::Button* ButtonOf(int cell, const char* name) const {
        return page->Cells()[cell]->GetTransform().Find(name)->GetGameObject().GetComponent<Engine::Button>();
    }

    // The order matters: the balance service needs the player and the host's bus, and the dice
    // service needs both of those and the balance.
    TestSupport::UIFrameworkHost host;
    std::shared_ptr<MOXPlayerDataData> player = std::make_shared<MOXPlayerDataData>();
    std::shared_ptr<BalanceService> balance = std::make_shared<BalanceService>(player, host.bus);
    std::shared_ptr<DiceService> dice = std::make_shared<DiceService>(player, balance, host.bus);
    DiceContentViewScreen* page = nullptr;
};

TEST_F(DicePage, CellsShowForSaleOwnedAndInUseAndBuyingWithExactlyThePriceEquips) {
    player->SetGold(250);
    Open();
    // Face 0 is selected, faces 1 and 2 show their prices, and face 3 is owned because its price
    // of -1 counts as free.
    EXPECT_EQ(Looks(), (std::vector<std::string>{"In Use -", "100<sprite=0> B", "250<sprite=0> B", "Select S"}));

    ButtonOf(2, "BuyButton")->OnClick().Invoke();
    // 250 - 250 = 0: a balance equal to the price is enough.
    EXPECT_EQ(balance->GetBalance(), 0);
    // Buying also equips, so face 0 falls back to "Select" while face 2 is in use. The cells
    // change within the click, with no frame stepped.
    EXPECT_EQ(Looks(), (std::vector<std::string>{"Select S", "100<sprite=0> B", "In Use -", "Select S"}));

    ButtonOf(3, "SelectButton")->OnClick().Invoke();
    EXPECT_EQ(player->GetSelectedDiceIndex(), 3);
    EXPECT_EQ(Looks(), (std::vector<std::string>{"Select S", "100<sprite=0> B", "Select S", "In Use -"}));
}

TEST_F(DicePage, TheSelectedFaceIsInUseEvenWhenNotOwned) {
    // Written straight to the record without a purchase. Being selected outranks being unowned, so
    // no price is shown.
    player->SetSelectedDiceIndex(1);
    Open();
    EXPECT_EQ(Looks()[1], "In Use -");
    EXPECT_EQ(Looks()[0], "Select S");
}

TEST_F(DicePage, ItFollowsTheBusOnlyWhileShownAndRebuildsAtTheNextShow) {
    Open();
    player->SetGold(500);
    // Called on the service and not through a cell, so only an event can have told the page.
    dice->TryPurchaseAndEquip(1);
    EXPECT_EQ(Looks()[1], "In Use -") << "the selection change reached the shown page";

    TestSupport::Await(host, page->HideAsync(false));
    // The selection moves to face 0 while the page is hidden, and the cells keep showing the old
    // state.
    dice->Equip(0);
    EXPECT_EQ(Looks()[1], "In Use -") << "a hidden page does not follow the bus";
    Open();
    EXPECT_EQ(Looks()[0], "In Use -");
    // Face 1 was paid for earlier, so after losing the selection it is still owned and offers
    // "Select".
    EXPECT_EQ(Looks()[1], "Select S");
}

TEST_F(DicePage, RefusedBuysEachOpenThePopupAndOnlyTheLastAnswersShopOpensTheShopOnce) {
    Engine::LogCapture log;
    Open();
    // Tries to buy face 1 for 100 with a balance of 0, then returns the popup that the refusal
    // brought up, or null if none became visible.
    auto popupObject = [&]() -> InsufficientFundsPopup* {
        ButtonOf(1, "BuyButton")->OnClick().Invoke();
        host.StepSeconds(1.0);
        for (auto* found : host.system->Root()->GetGameObject().GetComponentsInChildren<InsufficientFundsPopup>(true))
            if (found->IsVisible()) return found;
        return nullptr;
    };
    auto buttonOf = [](InsufficientFundsPopup* shown, const char* name) {
        return shown->GetTransform().Find(name)->GetGameObject().GetComponent<Engine::Button>();
    };
    // Three refusals are dismissed with OK before the one that goes to the shop. Each leaves a
    // chance for a stale shop request to pile up.
    for (int i = 0; i < 3; ++i) {
        auto* shown = popupObject();
        ASSERT_NE(shown, nullptr);
        buttonOf(shown, "Window/OkButton")->OnClick().Invoke();
        host.StepSeconds(1.0);
        EXPECT_FALSE(shown->IsVisible());
    }
    auto* shown = popupObject();
    ASSERT_NE(shown, nullptr);
    buttonOf(shown, "Window/ShopButton")->OnClick().Invoke();
    host.StepSeconds(1.0);

    // Were the three dismissed requests still alive, this press would show the shop four times.
    EXPECT_EQ(CountingShop::shows, 1);
    EXPECT_EQ(balance->GetBalance(), 0) << "nothing was bought";
    const auto warnings = log.Messages(Engine::LogKind::Warning);
    // Three dismissed attempts and the last one make four warnings.
    EXPECT_EQ(
        std::count(warnings.begin(), warnings.end(), "[DiceContentViewScreen] Insufficient balance for dice purchase."),
        4);
}

TEST(InsufficientFunds, ShopRunsThisShowingsSubscribersInOrderOnceAndOkRunsNone) {
    TestSupport::UIFrameworkHost host;
    host.config->Popups = {{"insufficient-funds", UI::ShopTemplateKeys::InsufficientFundsPopup, 0}};
    UI::RegisterShopTemplates(*host.templates, nullptr);
    host.Initialize();
    host.Step();
    std::vector<std::string> ran;
    // Keeps the subscriptions alive to the end, so a subscriber that does not run was dropped by
    // the popup and not by a lost handle.
    std::vector<Engine::Subscription> held;
    // Shows the popup and returns it. The callback receives the element being shown, which is
    // where its services are set; without a bus it gets null there.
    auto show = [&](bool withBus) {
        InsufficientFundsPopup* popup = nullptr;
        TestSupport::Await(host, host.system->ShowAsync("insufficient-funds", [&](IUIElement& element) {
            popup = dynamic_cast<InsufficientFundsPopup*>(&element);
            popup->SetServices(withBus ? host.bus : nullptr,
                               std::shared_ptr<IUISystem>(std::shared_ptr<void>(), host.system));
        }));
        return popup;
    };
    // Waits a second after the click, so the popup has closed before the next showing begins.
    auto press = [&](InsufficientFundsPopup* popup, const char* name) {
        popup->GetTransform()
            .Find(std::string("Window/") + name)
            ->GetGameObject()
            .GetComponent<Engine::Button>()
            ->OnClick()
            .Invoke();
        host.StepSeconds(1.0);
        EXPECT_FALSE(popup->IsVisible());
    };

    auto* popup = show(true);
    held.push_back(popup->ShopRequested().Subscribe([&] { ran.push_back("first"); }));
    held.push_back(popup->ShopRequested().Subscribe([&] { ran.push_back("second"); }));
    press(popup, "ShopButton");
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));

    popup = show(true);
    press(popup, "ShopButton");
    // The size is still 2, although both earlier handles are held.
    EXPECT_EQ(ran.size(), 2u) << "a later Shop press runs none of the earlier subscribers";

    popup = show(true);
    // OK must discard this subscriber without running it, and the next showing's Shop press must
    // not wake it.
    held.push_back(popup->ShopRequested().Subscribe([&] { ran.push_back("dropped by OK"); }));
    press(popup, "OkButton");
    // Without a bus the Shop button still runs its subscribers; just the click report is missing.
    popup = show(false);
    held.push_back(popup->ShopRequested().Subscribe([&] { ran.push_back("this showing"); }));
    press(popup, "ShopButton");
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "this showing"}));

    std::vector<std::string> clicks;
    // rfind with position 0 can match at the start alone, so this keeps the lines beginning with
    // "button-clicked".
    for (const auto& line : host.eventLog.lines)
        if (line.rfind("button-clicked", 0) == 0) clicks.push_back(line);
    // Four presses give three lines: Shop, Shop and OK, in that order.
    EXPECT_EQ(clicks, (std::vector<std::string>{"button-clicked insufficient_funds_shop insufficient-funds",
                                                "button-clicked insufficient_funds_shop insufficient-funds",
                                                "button-clicked insufficient_funds_ok insufficient-funds"}))
        << "without a bus the last press reports nothing";
}

}  // namespace
