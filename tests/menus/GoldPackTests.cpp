// The gold packs: the price text in the culture's digits, the panel that holds the packs, and the pack
// cells built from the store configuration, with the taps of an offline player and of a failed purchase.

#include "core/services/BalanceService.h"
#include "core/services/StoreGoldGrantService.h"
#include "engine/device/NetworkReachability.h"
#include "engine/outside/LocalStore.h"
#include "engine/text/CultureInfo.h"
#include "engine/ui/LayoutGroup.h"
#include "events/EventBus.h"
#include "menus/ShopTemplates.h"
#include "menus/shop/PriceLabel.h"
#include "menus/shop/ShopGoldItemWidget.h"
#include "menus/shop/ShopInfoOverlay.h"
#include "menus/shop/ShopPanel.h"
#include "menus/shop/TabbedShopContentScreen.h"
#include "save/records/MOXPlayerDataData.h"
#include "save/records/SaveRecordTools.h"
#include "services/purchasing/InAppPurchaseConfig.h"
#include "services/purchasing/Purchaser.h"
#include "support/FakeSaveSystem.h"
#include "support/ScriptedCheckout.h"
#include "support/TestApp.h"
#include "support/UIFrameworkHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ZAV::Runtime::Core;
using namespace ZAV::Runtime::Core::UI;
using Engine::StoreProductKind;
using Widgets::ShopGoldItemWidget;

// Each row runs through both cultures. A bare number is trimmed, grouped and given the culture's
// decimal sign, so "0.99" reads "0,99" in German and "1234" reads "1.234". Text that is not a
// plain number, such as one with a currency sign or code or with two points like "1.2.3", only
// loses its outer spaces.
TEST(PriceLabel, StorePricesPassAndBareNumbersTakeTheCulturesDigits) {
    const auto english = Engine::CultureInfo::English();
    const auto german = *Engine::CultureInfo::Find("de-DE");
    struct Case {
        std::string raw, inEnglish, inGerman;
    };
    // The odd spellings come out normalised: blanks alone become an empty text, a trailing minus
    // moves to the front ("5-" gives "-5"), "5." drops its point and ".5" gains a zero. The long
    // rows rule out a trip through a double: 9007199254740993 is 2^53 + 1, which a double would
    // turn into ...992.
    const std::vector<Case> cases = {
        {"$0.99", "$0.99", "$0.99"},
        {"0,99 €", "0,99 €", "0,99 €"},
        {"USD 4.99", "USD 4.99", "USD 4.99"},
        {"", "", ""},
        {"   ", "", ""},
        {" 0.99 ", "0.99", "0,99"},
        {"1234", "1,234", "1.234"},
        {"1,234", "1,234.000", "1,234"},
        {"-5", "-5", "-5"},
        {"5-", "-5", "-5"},
        {"1.2.3", "1.2.3", "1.2.3"},
        {"\u00A00.99\u202F", "0.99", "0,99"},  // no-break and narrow no-break spaces
        {"\u2009$0.99\u3000", "$0.99", "$0.99"},
        {"5.", "5", "5"},
        {".5", "0.5", "0,5"},
        // Long numbers keep every digit they came with.
        {"9007199254740993", "9,007,199,254,740,993", "9.007.199.254.740.993"},
        {"12345678901234567890.25", "12,345,678,901,234,567,890.25", "12.345.678.901.234.567.890,25"},
        {"0.1234567890123456789", "0.1234567890123456789", "0,1234567890123456789"},
    };
    for (const auto& c : cases) {
        // The raw text is added to the failure message, since the loop would otherwise not tell
        // which row failed.
        EXPECT_EQ(Shop::FormatPriceLabel(c.raw, english), c.inEnglish) << c.raw;
        EXPECT_EQ(Shop::FormatPriceLabel(c.raw, german), c.inGerman) << c.raw;
    }
    // Amounts start as integers, so they are only grouped and never take a decimal sign.
    EXPECT_EQ(Shop::FormatAmount(1000, english), "1,000");
    EXPECT_EQ(Shop::FormatAmount(1000, german), "1.000");
}

TEST(ShopPanel, ItHoldsExactlyTheCellsAskedForAndFallsBackToTheirCountedHeight) {
    TestSupport::UIFrameworkHost host;
    host.Initialize();
    // The cell is 100 wide and 0 high on purpose: with no height to add up, the panel has to fall
    // back to counting its cells.
    auto cell = host.templates->Register("flat", [](Engine::GameObject& root) {
        root.AddComponent<Engine::RectTransform>()->SetSizeDelta({100, 0});
        root.AddComponent<ShopGoldItemWidget>();
    });
    auto* object = Engine::GameObject::Create("Panel", &host.system->Root()->GetGameObject());
    auto* rect = object->AddComponent<Engine::RectTransform>();
    // A starting height of 500 that matches no expected result, so an untouched rect cannot pass
    // the checks below.
    rect->SetSizeDelta({100, 500});
    auto* group = object->AddComponent<Engine::LayoutGroup>();
    auto* panel = object->AddComponent<ShopPanel>();
    // The same rect is given for both parts, so the height the panel sets is read back from this
    // one rect.
    panel->SetParts(rect, rect, cell);

    EXPECT_EQ(panel->CreateItems(3).size(), 3u);
    // Three cells at one unit each replace the 500 with 3.
    EXPECT_EQ(rect->SizeDelta().y, 3.f) << "cells of no height that the layout reports as none count one unit each";
    EXPECT_EQ(panel->CreateItems(2).size(), 2u);
    // No frame runs between the two builds, so the first three cells must be detached within
    // CreateItems itself. A removal left to the end of the frame would show five children here.
    EXPECT_EQ(object->GetTransform().ChildCount(), 2) << "the old cells are gone at once";

    // The last two padding values are the ones that count for the height: 10 + 20 = 30. The
    // spacing of 5 lies only between cells and must add nothing to an empty panel.
    group->SetPadding({0, 0, 10, 20});
    group->SetSpacing(5);
    EXPECT_TRUE(panel->CreateItems(0).empty());
    EXPECT_EQ(object->GetTransform().ChildCount(), 0);
    EXPECT_EQ(rect->SizeDelta().y, 30.f) << "no cells leave the padding";
}

// Builds one catalogue row. The defaults give an available pack without ribbon or badge, so a
// plain pack needs only its id and its gold.
Shop::ShopGoldItem Pack(std::string id, int32_t gold, std::string ribbon = "", std::string badge = "",
                        bool available = true) {
    Shop::ShopGoldItem item;
    item.ProductId = std::move(id);
    item.GoldAmount = gold;
    item.RibbonText = std::move(ribbon);
    item.DiscountBadgeText = std::move(badge);
    item.IsAvailable = available;
    return item;
}

// A shop with a scripted store behind it. The constructor lays down the network, the product list,
// the catalogue and the local store; a test then opens a page with Open, usually with the
// purchaser from ReadyPurchaser, taps cells, and steps the host so that the store's delays can
// pass.
class GoldPacks : public ::testing::Test {
protected:
    GoldPacks() {
        // The source captures the fixture and reads the online flag on each call, so a test cuts
        // or restores the connection by assigning the flag.
        Engine::SetNetworkInterfaceSource([this] {
            // The loopback interface stays up in both states. Being offline therefore means that
            // only "lo" is left, which must not count as a connection.
            return std::vector<Engine::NetworkInterfaceState>{{"lo", true, true}, {"eth0", online, false}};
        });
        // The store offers three products; the catalogue knows two, one of them switched off.
        iap = std::make_shared<ZAV::ThirdParty::InAppPurchaseConfig>(
            std::vector<ZAV::ThirdParty::InAppPurchaseItem>{{"gold_small", StoreProductKind::Consumable, "Pouch"},
                                                            {"gold_mystery", StoreProductKind::Consumable, "Mystery"},
                                                            {"gold_large", StoreProductKind::Consumable, "Vault"},
                                                            {"gold_old", StoreProductKind::Consumable, "Old"}});
        // The rows stand in another order than the products above (large before small), so a test
        // can tell which of the two lists orders the cells. "gold_mystery" has no row at all, and
        // "gold_old" has one that is not available: two different reasons for a hidden cell.
        auto catalog = std::make_shared<Shop::ShopConfigSO>(
            std::vector<Shop::ShopSpecialItem>{},
            std::vector<Shop::ShopGoldItem>{Pack("gold_large", 15000, "ui_shop_ribbon_best_value", "+50%"),
                                            Pack("gold_small", 1000), Pack("gold_old", 500, "", "", false)},
            std::vector<Shop::ShopPromotionalItem>{});
        // The overlay list and the templates are in place before the host is initialised, so the
        // messages raised by a tap have an overlay to appear in.
        host.config->Overlays = {{"shop-info-overlay", ShopTemplateKeys::ShopInfoOverlay, 0}};
        RegisterShopTemplates(*host.templates, nullptr, {catalog, iap});
        host.Initialize();
        host.Step();
        Engine::LocalStoreSettings settings;
        // "gold_small" carries a bare number as its price text and "gold_large" one with a
        // currency sign, which covers both ways through the price formatting.
        settings.Products = {{"gold_small", StoreProductKind::Consumable, "0.99", "USD", 0.99, true},
                             {"gold_large", StoreProductKind::Consumable, "$9.99", "USD", 9.99, true},
                             {"gold_old", StoreProductKind::Consumable, "$1.99", "USD", 1.99, true}};
        // Even one after another these three waits come to 0.15 seconds, well inside the 0.5
        // seconds that ReadyPurchaser steps. Raising them means raising that step too.
        settings.ConnectSeconds = settings.ProductsFetchSeconds = settings.PurchasesFetchSeconds = 0.05;
        settings.PurchaseSeconds = 0.05;
        // The store and the tests share one checkout object, so a decision pushed by a test is
        // what the store gets, and the requests it makes can be counted.
        store = std::make_shared<Engine::LocalStore>(folder.Path(), settings, checkout);
    }
    // The source is global and holds a pointer to this fixture, so it must be cleared before the
    // fixture goes; a later call would otherwise read a dead object.
    ~GoldPacks() override { Engine::SetNetworkInterfaceSource(nullptr); }

    // Instantiates the shop page under the UI root, hands it its services, and then initialises
    // and shows it, in that order. Grants and balance default to null, and the purchaser may be
    // null as well. Each call makes a new page, so a test can have two at once.
    Screens::TabbedShopContentScreen* Open(std::shared_ptr<ZAV::ThirdParty::Purchaser> purchaser,
                                           std::shared_ptr<ZAV::Runtime::Services::IStoreGoldGrants> grants = nullptr,
                                           std::shared_ptr<ZAV::Runtime::Services::IBalanceService> balance = nullptr) {
        auto* page = host.templates->Find(ShopTemplateKeys::ShopPage)
                         ->Instantiate(&host.system->Root()->GetGameObject())
                         ->GetComponent<Screens::TabbedShopContentScreen>();
        // The UI system is passed as a shared pointer with an empty owner: it points at the host's
        // system but counts no references and deletes nothing. The host keeps the ownership and
        // has to outlive the use of the page.
        page->SetServices({host.bus, nullptr, std::move(balance),
                           std::shared_ptr<ZAV::Runtime::Services::IUISystem>(std::shared_ptr<void>(), host.system),
                           nullptr, nullptr, std::move(purchaser), std::move(grants)});
        // The id given here comes back as the last word of the page's button events.
        TestSupport::Await(host, page->InitializeAsync("shop-content"));
        TestSupport::Await(host, page->ShowAsync(false));
        host.Step();
        return page;
    }
    // Gives a purchaser whose store has had time to connect and fetch, so a page opened with it
    // finds the prices at its first build.
    std::shared_ptr<ZAV::ThirdParty::Purchaser> ReadyPurchaser() {
        auto purchaser = std::make_shared<ZAV::ThirdParty::Purchaser>(iap, nullptr, store);
        purchaser->Initialize();
        host.StepSeconds(0.5);
        return purchaser;
    }
    // Returns "-" when the path is missing or hidden, and the text itself otherwise. An empty
    // result therefore means a visible label with nothing in it, which the price checks rely on.
    static std::string TextOf(ShopGoldItemWidget* cell, const char* path) {
        auto* found = cell->GetTransform().Find(path);
        if (found == nullptr || !found->GetGameObject().ActiveInHierarchy()) return "-";
        return found->GetGameObject().GetComponent<Engine::Text>()->GetText();
    }
    // Fires the button's click event directly, without a pointer or a hit test, so it does not
    // prove that the cell can be reached on screen.
    static void Tap(ShopGoldItemWidget* cell) { cell->Button()->OnClick().Invoke(); }
    // Collects one entry for each overlay-opened event and info overlay found. The text is read
    // now, not when the event came: after two openings of one overlay the result holds its current
    // text twice. The size counts openings, but only the last entry can be trusted as a wording.
    std::vector<std::string> Messages() {
        std::vector<std::string> shown;
        for (const auto& line : host.eventLog.lines) {
            // A search from position 0 backwards matches only at the start of the line, so it
            // works as a prefix test.
            if (line.rfind("overlay-opened", 0) != 0) continue;
            for (auto* info :
                 host.system->Root()->GetGameObject().GetComponentsInChildren<Displays::Overlays::ShopInfoOverlay>(
                     true)) {
                shown.push_back(info->GetTransform()
                                    .Find("Window/Description")
                                    ->GetGameObject()
                                    .GetComponent<Engine::Text>()
                                    ->GetText());
            }
        }
        return shown;
    }

    TestSupport::UIFrameworkHost host;
    TestSupport::TempFolder folder;
    bool online = true;
    std::shared_ptr<ZAV::ThirdParty::InAppPurchaseConfig> iap;
    std::shared_ptr<TestSupport::ScriptedCheckout> checkout = std::make_shared<TestSupport::ScriptedCheckout>();
    std::shared_ptr<Engine::LocalStore> store;
};

TEST_F(GoldPacks, OneCellPerStoreProductInTheStoresOrderWithItsPriceAmountRibbonAndBadge) {
    auto* page = Open(ReadyPurchaser());
    const auto& cells = page->GoldPanel()->Items();
    // Four products give four cells. Hidden ones keep their place, which is why the tests can use
    // index 2 for "gold_large".
    ASSERT_EQ(cells.size(), 4u);
    std::vector<bool> active;
    for (const auto& cell : cells) active.push_back(cell->GetGameObject().ActiveSelf());
    EXPECT_EQ(active, (std::vector<bool>{true, false, true, false}))
        << "a product without a catalogue row, and a row switched off, are hidden";

    EXPECT_EQ(cells[0]->ItemId, "gold_small");
    EXPECT_EQ(TextOf(cells[0].Get(), "Amount"), "1,000");
    EXPECT_EQ(TextOf(cells[0].Get(), "BuyButton/Price"), "0.99") << "a bare store price in the culture's digits";
    // The dash shows that the badge is hidden, not merely blank.
    EXPECT_EQ(TextOf(cells[0].Get(), "Badge/Text"), "-");
    EXPECT_EQ(TextOf(cells[0].Get(), "Ribbon/Text"), "-");
    EXPECT_EQ(TextOf(cells[2].Get(), "Amount"), "15,000");
    EXPECT_EQ(TextOf(cells[2].Get(), "BuyButton/Price"), "$9.99");
    EXPECT_EQ(TextOf(cells[2].Get(), "Badge/Text"), "+50%");
    // The catalogue stores the key "ui_shop_ribbon_best_value" for the ribbon, and the cell shows
    // its translated text. The badge above appears as it is written.
    EXPECT_EQ(TextOf(cells[2].Get(), "Ribbon/Text"), "Best Value");
}

TEST_F(GoldPacks, PricesAreReadOnceAtTheFirstBuildAStoreReadyLaterLeavesThemEmpty) {
    // Left uninitialised, so the store has no prices yet when the page builds its cells.
    auto purchaser = std::make_shared<ZAV::ThirdParty::Purchaser>(iap, nullptr, store);
    auto* page = Open(purchaser);
    EXPECT_TRUE(purchaser->IsInitialized()) << "the page starts the purchaser it finds idle";
    host.StepSeconds(0.5);
    // By now the store has had its 0.5 seconds, but showing the page again does not build the
    // cells anew, so the price stays an empty visible text.
    TestSupport::Await(host, page->ShowAsync(false));
    EXPECT_EQ(TextOf(page->GoldPanel()->Items()[0].Get(), "BuyButton/Price"), "");
}

TEST_F(GoldPacks, OfflineTapsShowOneMessageAndAFailedPurchaseShowsItsOwnAfterAnAttempt) {
    auto* page = Open(ReadyPurchaser());
    auto* small = page->GoldPanel()->Items()[0].Get();
    online = false;
    Tap(small);
    host.StepSeconds(0.5);
    // The second tap comes while the first message is still up and must not open another, so one
    // entry is expected below and not two.
    Tap(small);
    host.StepSeconds(0.5);
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"No internet connection. Please check your connection and try again."});
    // Offline taps are stopped before the store: no request ever reached the checkout.
    EXPECT_TRUE(checkout->Requests.empty());

    online = true;
    // The decision has to be queued before the tap, because the checkout answers from what was
    // pushed.
    checkout->Push(Engine::CheckoutDecision::Decline);
    Tap(small);
    // Checked without a step in between, so the loading mark must go up within the tap itself.
    EXPECT_TRUE(page->GetTransform().Find("Loading")->GetGameObject().ActiveSelf()) << "busy while the store works";
    host.StepSeconds(1.0);
    EXPECT_FALSE(page->GetTransform().Find("Loading")->GetGameObject().ActiveSelf());
    ASSERT_EQ(checkout->Requests.size(), 1u);
    EXPECT_EQ(Messages().back(), "Purchase failed. Please try again.");
}

TEST_F(GoldPacks, WithoutAPurchaserATapOnlyReportsTheButton) {
    auto* page = Open(nullptr);
    Tap(page->GoldPanel()->Items()[2].Get());
    // The event name is "shop_gold_" followed by the product id, hence the doubled "gold". Being
    // the last line, it also shows that no overlay opened after the click.
    EXPECT_EQ(host.eventLog.lines.back(), "button-clicked shop_gold_gold_large shop-content");
    EXPECT_EQ(TextOf(page->GoldPanel()->Items()[2].Get(), "BuyButton/Price"), "");
}

TEST_F(GoldPacks, TwoPagesShowOneGrantOfTheBoughtPackAndAddNoGoldThemselves) {
    auto player = std::make_shared<ZAV::SaveSystem::MOXPlayerDataData>();
    ZAV::SaveSystem::CopyLoadedRecord(ZAV::SaveSystem::MOXPlayerDataData{}, *player);
    auto save = std::make_shared<TestSupport::FakeSaveSystem>();
    save->FinishLoad(true, true, true);
    auto balance = std::make_shared<ZAV::Runtime::Services::BalanceService>(player, host.bus);
    // The granted amount comes from this lookup, not from the catalogue row on the page. An id
    // without an amount gives no value.
    auto grants = std::make_shared<ZAV::Runtime::Services::StoreGoldGrantService>(
        balance, save, player, [](const std::string& id) -> std::optional<int64_t> {
            return id == "gold_large" ? std::optional<int64_t>(15000) : std::nullopt;
        });
    auto purchaser = ReadyPurchaser();
    // The fulfiller is set once on the shared purchaser, before any purchase, and both pages then
    // watch the same grants and the same balance.
    purchaser->SetFulfiller(grants);
    auto* tab = Open(purchaser, grants, balance);
    auto* overlay = Open(purchaser, grants, balance);

    checkout->Push(Engine::CheckoutDecision::Buy);
    Tap(tab->GoldPanel()->Items()[2].Get());
    host.StepSeconds(3.0);
    // The balance starts at 0. If both pages also added the gold, it would end at 15000 + 2 *
    // 15000 = 45000.
    EXPECT_EQ(balance->GetBalance(), 15000) << "granted once by its owner, not once per page";
    for (auto* page : {tab, overlay}) {
        // The three seconds also leave time for the count-up, so both widgets must have come to
        // rest on the final value, including the one on the page that was not tapped.
        auto* widget = page->GetTransform().Find("Balance")->GetGameObject().GetComponent<Widgets::BalanceWidget>();
        EXPECT_FALSE(widget->IsAnimating());
        EXPECT_EQ(widget->DisplayedBalance(), 15000);
        EXPECT_FALSE(page->GetTransform().Find("Loading")->GetGameObject().ActiveSelf());
    }
}

}  // namespace
