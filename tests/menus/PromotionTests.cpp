// Free promotional gold: the cell's four looks from the catalogue row, the saved claim and the clock; the
// claim on the page over the real balance service and shop record, including claims a second page or a
// second row of the same promotion must not repeat; and the order of the special items.

#include "core/services/BalanceService.h"
#include "events/EventBus.h"
#include "menus/ShopTemplates.h"
#include "menus/shop/ShopPromoItemWidget.h"
#include "menus/shop/TabbedShopContentScreen.h"
#include "menus/shop/UtcTime.h"
#include "save/records/MOXPlayerDataData.h"
#include "save/records/SaveRecordTools.h"
#include "save/records/ShopData.h"
#include "support/UIFrameworkHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace ZAV::Runtime::Core;
using namespace ZAV::Runtime::Core::UI;
using namespace std::chrono_literals;
using Shop::ShopPromotionalItem;
using Shop::UtcTime;
using Widgets::ShopPromoItemWidget;
using ZAV::SaveSystem::PromoItemData;

// All tests measure from this fixed noon, so no result depends on the real date. The parse result
// is dereferenced unchecked, so the text has to stay readable for ParseUtc.
const UtcTime NOW = *Shop::ParseUtc("2026-12-27T12:00:00Z");

TEST(ShopTime, RemainingTimeIsHoursMinutesSecondsWithWholeDaysInFront) {
    // Negative spans are shown as zero. The day part appears from exactly 24 hours on: one second
    // less is still "23:59:59". 53 hours, 7 minutes and 9 seconds become "2d 05:07:09".
    const std::vector<std::pair<Shop::UtcClock::duration, std::string>> cases = {
        {0s, "00:00:00"},       {-5s, "00:00:00"},    {5h + 7min + 9s, "05:07:09"},
        {24h - 1s, "23:59:59"}, {24h, "1d 00:00:00"}, {2 * 24h + 5h + 7min + 9s, "2d 05:07:09"},
    };
    for (const auto& [span, text] : cases) EXPECT_EQ(Shop::FormatRemaining(span), text);
}

TEST(ShopTime, SavedTimesReadAsUtcWhateverZoneTheyName) {
    // Dividing and multiplying by 100 cuts 1234567 ns down to 1234500 ns, a whole number of 100 ns
    // steps. That fills the seven decimals exactly: .0012345.
    EXPECT_EQ(Shop::FormatRoundTrip(NOW + 1234567ns / 100 * 100), "2026-12-27T12:00:00.0012345Z");
    EXPECT_EQ(Shop::ParseUtc(Shop::FormatRoundTrip(NOW + 7h + 123ms)), NOW + 7h + 123ms);
    // An offset is taken off to reach UTC: 14:00+02:00 and 06:30-0530 are both 12:00. A missing
    // zone is read as UTC, and a date alone as midnight, twelve hours before NOW. The 30th of
    // February and hour 25 are refused, not carried over into the next month or day.
    const std::vector<std::pair<std::string, std::optional<UtcTime>>> cases = {
        {"2026-12-27T12:00:00", NOW},
        {"2026-12-27 14:00:00+02:00", NOW},
        {"2026-12-27T06:30-0530", NOW},
        {"2026-12-27", NOW - 12h},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"yesterday", std::nullopt},
        {"2026-02-30T00:00:00Z", std::nullopt},
        {"2026-12-27T25:00:00Z", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(Shop::ParseUtc(text), expected) << text;
}

// A cell from the shipped template, configured directly.
class PromoCell : public ::testing::Test {
protected:
    // The cell is created under the UI root once the host is initialised, and it gets its clock
    // before the first frame runs. The clock function reads the member on each call, so a test
    // moves time by assigning to it.
    PromoCell() {
        RegisterShopTemplates(*host.templates, nullptr);
        host.Initialize();
        cell = host.templates->Find(ShopTemplateKeys::ShopPromoItem)
                   ->Instantiate(&host.system->Root()->GetGameObject())
                   ->GetComponent<ShopPromoItemWidget>();
        cell->SetClock([this] { return clock; });
        host.Step();
    }
    TestSupport::UIFrameworkHost host;
    ShopPromoItemWidget* cell = nullptr;
    UtcTime clock = NOW;
};

// A maxClaims of 0 means no cap, and a cooldown of 0 means there is no waiting time between
// claims.
ShopPromotionalItem Promo(int32_t cooldownHours, int32_t maxClaims, bool available = true) {
    ShopPromotionalItem item;
    item.PromoId = "daily";
    item.GoldAmount = 100;
    item.CooldownHours = cooldownHours;
    item.MaxClaims = maxClaims;
    item.IsAvailable = available;
    item.Title = "ui_shop_item_daily_gift";
    return item;
}

TEST_F(PromoCell, ItsLookFollowsTheRowTheSavedClaimAndTheClock) {
    struct Case {
        const char* what;
        std::optional<ShopPromotionalItem> item;
        std::optional<PromoItemData> saved;
        bool interactable;
        std::string label;
    };
    // The row and the saved claim both carry the id "daily".
    const auto claimed = [](std::string at, int32_t count) { return PromoItemData{"daily", at, count}; };
    // The count is checked before the time, so a reached cap reads "Claimed" even when a cooldown
    // could be shown. Otherwise the time left is claim time + cooldown - NOW. Claimed at 11:59:59
    // with 24 hours gives 23:59:59. Claimed on the 29th at 16:00 it ends on the 30th at 16:00, 3
    // days and 4 hours away. Nothing left means open again.
    const std::vector<Case> cases = {
        {"no row", std::nullopt, std::nullopt, false, "Unavailable"},
        {"switched off", Promo(0, 1, false), std::nullopt, false, "Unavailable"},
        {"never claimed", Promo(24, 1), std::nullopt, true, ""},
        {"once and for all", Promo(0, 1), claimed("2026-12-27T11:00:00Z", 1), false, "Claimed"},
        {"the cap beats the cooldown", Promo(24, 3), claimed("2026-12-26T12:00:00Z", 3), false, "Claimed"},
        {"cooling down", Promo(24, 0), claimed("2026-12-27T11:59:59Z", 7), false, "23:59:59"},
        {"exactly zero left", Promo(24, 0), claimed("2026-12-26T12:00:00Z", 7), true, ""},
        {"a claim dated in the future", Promo(24, 0), claimed("2026-12-29T16:00:00Z", 1), false, "3d 04:00:00"},
        {"an unreadable time is no claim", Promo(24, 2), claimed("not a time", 1), true, ""},
        {"but its count still holds", Promo(24, 1), claimed("not a time", 1), false, "Claimed"},
    };
    for (const auto& c : cases) {
        // A missing row or claim is passed as a null pointer. One cell serves all cases, so each
        // call must also clear what the case before it left behind.
        cell->Configure(c.item ? &*c.item : nullptr, c.saved ? &*c.saved : nullptr, NOW);
        EXPECT_EQ(cell->IsInteractable(), c.interactable) << c.what;
        EXPECT_EQ(cell->CountdownLabel(), c.label) << c.what;
    }
    EXPECT_EQ(cell->GetTransform().Find("Title")->GetGameObject().GetComponent<Engine::Text>()->GetText(), "Daily Gift")
        << "the title is the localized key in title case";
}

TEST_F(PromoCell, TheCountdownRunsEachFrameAndTurnsTheButtonOnAtZero) {
    const auto item = Promo(1, 0);
    // One hour after 11:00:02 is 12:00:02, two seconds past NOW.
    const PromoItemData saved{"daily", "2026-12-27T11:00:02Z", 1};
    cell->Configure(&item, &saved, NOW);
    EXPECT_EQ(cell->CountdownLabel(), "00:00:02");
    // Time moves only by this assignment, and one frame is enough for the cell to read the clock
    // again.
    clock = NOW + 1s;
    host.Step();
    EXPECT_EQ(cell->CountdownLabel(), "00:00:01");
    clock = NOW + 2s;
    host.Step();
    EXPECT_TRUE(cell->IsInteractable());
    EXPECT_EQ(cell->CountdownLabel(), "");
    // The countdown has to be switched off, not just hidden by an empty label.
    EXPECT_EQ(cell->Mode(), ShopPromoItemWidget::CountdownMode::None);
}

// Here the claims run through a whole page with the real balance service and shop record. A test
// calls Build once, then OpenPage for each page it needs. Saved records it starts from are set
// before that.
class ShopPromotions : public ::testing::Test {
protected:
    ShopPromotions() {
        // Default records go through the step that copies loaded data, so each test starts without
        // gold and without saved claims.
        ZAV::SaveSystem::CopyLoadedRecord(ZAV::SaveSystem::MOXPlayerDataData{}, *player);
        ZAV::SaveSystem::CopyLoadedRecord(ZAV::SaveSystem::ShopData{}, *shop);
    }
    void Build(std::vector<ShopPromotionalItem> promos, std::vector<Shop::ShopSpecialItem> specials = {}) {
        auto catalog = std::make_shared<Shop::ShopConfigSO>(std::move(specials), std::vector<Shop::ShopGoldItem>{},
                                                            std::move(promos));
        // The catalogue is handed over with the templates, so it has to be complete before a page
        // is made from them.
        RegisterShopTemplates(*host.templates, nullptr, {catalog});
        host.Initialize();
        host.Step();
    }
    // Every call creates another page over the same records, which lets two pages compete for one
    // promotion. The id ends up as the last word of the page's click reports.
    Screens::TabbedShopContentScreen* OpenPage(const std::string& id) {
        auto* page = host.templates->Find(ShopTemplateKeys::ShopPage)
                         ->Instantiate(&host.system->Root()->GetGameObject())
                         ->GetComponent<Screens::TabbedShopContentScreen>();
        // Services and clock are set before the page is initialised and shown, so its cells are
        // drawn with the test's time. The UI system is passed as a handle that does not own it.
        page->SetServices({host.bus, shop, balance,
                           std::shared_ptr<ZAV::Runtime::Services::IUISystem>(std::shared_ptr<void>(), host.system),
                           nullptr, nullptr});
        page->SetClock([this] { return clock; });
        TestSupport::Await(host, page->InitializeAsync(id));
        TestSupport::Await(host, page->ShowAsync(false));
        host.Step();
        return page;
    }
    static void Tap(ShopPromoItemWidget* cell) {
        // Raises the button's click event itself instead of sending a pointer, so it does not
        // matter where the cell lies on the page.
        cell->GetTransform().Find("ClaimButton")->GetGameObject().GetComponent<Engine::Button>()->OnClick().Invoke();
    }
    // A record without a list reads as an empty one. The result is a copy, so it has to be fetched
    // again after each claim.
    std::vector<PromoItemData> Saved() const { return shop->GetPromoItems().value_or(std::vector<PromoItemData>{}); }

    TestSupport::UIFrameworkHost host;
    std::shared_ptr<ZAV::SaveSystem::MOXPlayerDataData> player = std::make_shared<ZAV::SaveSystem::MOXPlayerDataData>();
    std::shared_ptr<ZAV::SaveSystem::ShopData> shop = std::make_shared<ZAV::SaveSystem::ShopData>();
    std::shared_ptr<ZAV::Runtime::Services::BalanceService> balance =
        std::make_shared<ZAV::Runtime::Services::BalanceService>(player, host.bus);
    UtcTime clock = NOW;
};

TEST_F(ShopPromotions, ClaimsGrantStoreTheTimeAndCountAndStopAtTheCap) {
    Build({Promo(24, 3)});
    auto* page = OpenPage("shop-content");
    auto* cell = page->PromoCells().at(0).Get();
    ASSERT_TRUE(cell->IsInteractable());

    // Each claim adds 100 gold and updates the one saved entry rather than adding another. After
    // the first two the full 24 hours are shown. Advancing the clock by exactly that opens the
    // cell for the next round. The third reaches the cap of 3, so the label is "Claimed" and no
    // later time opens it.
    for (int claim = 1; claim <= 3; ++claim) {
        Tap(cell);
        EXPECT_EQ(balance->GetBalance(), 100 * claim);
        ASSERT_EQ(Saved().size(), 1u);
        EXPECT_EQ(Saved()[0], (PromoItemData{"daily", Shop::FormatRoundTrip(clock), claim}));
        EXPECT_FALSE(cell->IsInteractable());
        EXPECT_EQ(cell->CountdownLabel(), claim < 3 ? "1d 00:00:00" : "Claimed") << "claim " << claim;
        clock += 24h;
        host.Step();
    }
    Tap(cell);
    EXPECT_EQ(balance->GetBalance(), 300) << "a locked button grants nothing";

    // Without the coin flight overlay the held count-up completes at once, on the real balance.
    auto* widget = page->GetTransform().Find("Balance")->GetGameObject().GetComponent<Widgets::BalanceWidget>();
    EXPECT_FALSE(widget->IsAnimating());
    EXPECT_EQ(widget->DisplayedBalance(), 300);

    std::vector<std::string> clicks;
    for (const auto& line : host.eventLog.lines)
        if (line.rfind("button-clicked", 0) == 0) clicks.push_back(line);
    // Four taps but three lines: the tap on the locked cell is not reported either.
    EXPECT_EQ(clicks, std::vector<std::string>(3, "button-clicked shop_promo_daily shop-content"));
}

TEST_F(ShopPromotions, AClaimMadeElsewhereSinceTheCellWasDrawnGrantsNothingAndTheCellCatchesUp) {
    // Two rows of one promotion, and two pages drawn before any claim.
    Build({Promo(0, 1), Promo(0, 1)});
    auto* tab = OpenPage("shop-tab");
    auto* overlay = OpenPage("shop-content");
    Tap(tab->PromoCells().at(0).Get());
    ASSERT_EQ(balance->GetBalance(), 100);

    // The second row carries the same promotion id, so the claim just made through the first row
    // already uses up its cap of 1.
    Tap(tab->PromoCells().at(1).Get());
    auto* stale = overlay->PromoCells().at(0).Get();
    // The other page still shows the promotion as open, as it was drawn before the claim. The tap
    // therefore has to be decided by the saved record, not by the cell's look.
    ASSERT_TRUE(stale->IsInteractable());
    Tap(stale);
    EXPECT_EQ(balance->GetBalance(), 100);
    // One entry with count 1: the refused taps neither added a record nor raised the count.
    EXPECT_EQ(Saved(), (std::vector<PromoItemData>{{"daily", Shop::FormatRoundTrip(NOW), 1}}));
    EXPECT_EQ(tab->PromoCells().at(1)->CountdownLabel(), "Claimed");
    EXPECT_EQ(stale->CountdownLabel(), "Claimed");
}

TEST_F(ShopPromotions, TheFirstSavedRecordOfAPromotionIsShownAndUpdated) {
    // The first entry ran out at midnight on the 27th, twelve hours before NOW. The second has a
    // higher count and no time, so using it by mistake would give a different result.
    shop->SetPromoItems(std::vector<PromoItemData>{{"daily", "2026-12-26T00:00:00Z", 1}, {"daily", "", 5}});
    Build({Promo(24, 0)});
    auto* cell = OpenPage("shop-content")->PromoCells().at(0).Get();
    ASSERT_TRUE(cell->IsInteractable()) << "the first record's cooldown is over";
    Tap(cell);
    // The first entry gets the new time and goes from 1 to 2, while the second stays as it was.
    EXPECT_EQ(Saved(), (std::vector<PromoItemData>{{"daily", Shop::FormatRoundTrip(NOW), 2}, {"daily", "", 5}}));
}

TEST_F(ShopPromotions, ARowWithoutPromoIdTapsWithTheProductIdAndFindsNothing) {
    auto item = Promo(0, 0);
    item.PromoId = "";
    item.ProductId = "free_coins";
    Build({item});
    auto* cell = OpenPage("shop-content")->PromoCells().at(0).Get();
    // The product id stands in as the cell's id, but the claim finds no promotion under it, so
    // neither gold nor a saved entry results.
    EXPECT_EQ(cell->ItemId, "free_coins");
    Tap(cell);
    EXPECT_EQ(balance->GetBalance(), 0);
    EXPECT_TRUE(Saved().empty());
}

TEST_F(ShopPromotions, SpecialItemsStandInOrderAndTheirTapsOnlyReport) {
    std::vector<Shop::ShopSpecialItem> specials(3);
    // The second value is the order. Cells are created by ascending order, and equal values keep
    // their catalogue order: second (1), third (1), first (2). On the page they stand the other
    // way round, with the last created in front.
    specials[0] = {"first", 2, "First"};
    specials[1] = {"second", 1, "Second"};
    specials[2] = {"third", 1, "Third"};
    // An unavailable item still gets a cell and a place in the order, but that cell cannot be
    // tapped.
    specials[2].IsAvailable = false;
    Build({}, specials);
    auto* page = OpenPage("shop-content");
    std::vector<std::string> created, standing;
    for (const auto& cell : page->SpecialCells()) created.push_back(cell->ItemId);
    auto* root = page->GetTransform().Find("Viewport/Content/SpecialItems");
    for (int i = 0; i < root->ChildCount(); ++i)
        standing.push_back(root->GetChild(i)->GetGameObject().GetComponent<ShopPromoItemWidget>()->ItemId);
    EXPECT_EQ(created, (std::vector<std::string>{"second", "third", "first"}));
    EXPECT_EQ(standing, (std::vector<std::string>{"first", "third", "second"}));
    EXPECT_FALSE(page->SpecialCells()[1]->IsInteractable());

    // SpecialCells follows the order of creation, so index 0 is "second". Its signal is raised
    // directly, with the cell itself as the argument.
    page->SpecialCells()[0]->Clicked().Invoke(page->SpecialCells()[0].Get());
    EXPECT_EQ(host.eventLog.lines.back(), "button-clicked shop_special_second shop-content");
    EXPECT_EQ(balance->GetBalance(), 0);
}

}  // namespace
