/*
 * Tests the purchaser over a local store whose delays are driven by stepping the app and whose
 * checkout answers come from a script. Initialize starts a chain of connecting, fetching products
 * and fetching pending purchases; Buy needs the products and ends in a granted or a failed order.
 * A granted order is rewarded, reported and then confirmed to the store, and an unconfirmed one
 * stays pending. Reports and the purchaser's own events are written into one shared list, so the
 * tests can compare their order. The last test covers reading the product configuration.
 */
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/device/FileSystem.h"
#include "engine/outside/LocalStore.h"
#include "services/purchasing/InAppPurchaseConfig.h"
#include "services/purchasing/Purchaser.h"
#include "support/ScriptedCheckout.h"
#include "support/TestApp.h"
#include "support/BuildPaths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using Engine::CheckoutDecision;
using Engine::LocalStore;
using Engine::LogKind;
using Engine::StoreProductKind;
using testing::ElementsAre;
using testing::IsEmpty;
using namespace ZAV::ThirdParty;

namespace {

// Records the purchaser's reports in order, as the analytics receiver gets them.
class RecordingReports final : public IPurchaseEventBus {
public:
    void OnPurchaseSuccess(const PurchaseSuccessEvent& data) override {
        successes.push_back(data);
        order.push_back("success:" + data.ProductId);
    }
    void OnPurchaseFail(const PurchaseFailEvent& data) override {
        failures.push_back(data);
        order.push_back("fail:" + data.ProductId);
    }
    std::vector<PurchaseSuccessEvent> successes;
    std::vector<PurchaseFailEvent> failures;
    // Refers to the fixture's list, where the purchaser's events are written too; separate lists
    // could not show that a grant comes before its report. The list has to outlive this object.
    std::vector<std::string>& order;
    explicit RecordingReports(std::vector<std::string>& sequence) : order(sequence) {}
};

// Answers each grant from a script, keeping the order ids it was asked about.
class ScriptedFulfiller final : public IPurchaseFulfiller {
public:
    // Answers without waiting for anything, so the order's outcome depends on the answer alone.
    // The order id is recorded with the product to show which pending order was asked about.
    Engine::Task<EPurchaseFulfilment> FulfilAsync(const std::string& orderId, const std::string& productId) override {
        asked.push_back(orderId + ":" + productId);
        co_return answer;
    }
    void OnPendingOrdersFetched(const std::vector<std::string>& pendingOrderIds) override {
        // Appends instead of replacing, so a second fetch would show up as extra ids.
        fetched.insert(fetched.end(), pendingOrderIds.begin(), pendingOrderIds.end());
    }
    EPurchaseFulfilment answer = EPurchaseFulfilment::Granted;
    std::vector<std::string> asked;
    std::vector<std::string> fetched;
};

// The store sells three products, one more than Config() lists: gold_old stands for a product
// since dropped from the game. Each delay is 0.1 seconds, so connecting and the two fetches take
// 0.3 seconds even one after another.
Engine::LocalStoreSettings Store() {
    Engine::LocalStoreSettings settings;
    settings.Products = {{"gold_small", StoreProductKind::Consumable, "$0.99", "USD", 0.99, true},
                         {"gold_large", StoreProductKind::Consumable, "$9.99", "USD", 9.99, true},
                         {"gold_old", StoreProductKind::Consumable, "$1.99", "USD", 1.99, true}};
    settings.ConnectSeconds = 0.1;
    settings.ProductsFetchSeconds = 0.1;
    settings.PurchasesFetchSeconds = 0.1;
    settings.PurchaseSeconds = 0.1;
    return settings;
}

std::shared_ptr<InAppPurchaseConfig> Config() {
    return std::make_shared<InAppPurchaseConfig>(
        std::vector<InAppPurchaseItem>{{"gold_small", StoreProductKind::Consumable, "Pouch of Gold"},
                                       {"gold_large", StoreProductKind::Consumable, "Vault of Gold"}});
}

void WritePendingOrders(const std::filesystem::path& folder, const std::string& json) {
    // A fatal assertion leaves just this helper, not the test that called it; the test is still
    // marked as failed.
    ASSERT_TRUE(Engine::WriteFileAtomically(folder / LocalStore::PENDING_ORDERS_FILE, std::string_view(json)));
}

// Members are destroyed in reverse order, so the subscriptions go before the purchaser and before
// the list their handlers write to.
class PurchaserTest : public testing::Test {
protected:
    void SetUp() override { app.StepFrames(1); }

    // Makes the purchaser over a local store in the test's data folder, with the events recorded.
    void Make(Engine::LocalStoreSettings settings = Store(), std::vector<CheckoutDecision> script = {}) {
        // A second call replaces these objects but leaves the older subscriptions in subs, so
        // tests that call it again clear that list first.
        checkout = std::make_shared<TestSupport::ScriptedCheckout>(std::move(script));
        store = std::make_shared<LocalStore>(app.DataFolder(), std::move(settings), checkout);
        reports = std::make_shared<RecordingReports>(sequence);
        purchaser = std::make_shared<Purchaser>(Config(), reports, store);
        // Subscribed before Initialize is called, so nothing raised during startup can be missed.
        subs.push_back(purchaser->PurchaseSuccess.Subscribe(
            [this](const std::string& id) { sequence.push_back("granted:" + id); }));
        subs.push_back(purchaser->PurchaseFailed.Subscribe([this] { sequence.push_back("failed"); }));
        // Written once per Buy in these tests. Those that initialize without buying do not find it
        // in the list.
        subs.push_back(purchaser->PurchaseInitialized.Subscribe([this] { sequence.push_back("initialized"); }));
    }
    // Connected, products and purchases fetched.
    void Ready() {
        purchaser->Initialize();
        // Leaves room beyond the 0.3 seconds that the three delays of Store() add up to.
        app.StepSeconds(0.5);
    }

    Engine::LogCapture log;
    TestSupport::TestApp app;
    std::shared_ptr<TestSupport::ScriptedCheckout> checkout;
    std::shared_ptr<LocalStore> store;
    std::vector<std::string> sequence;
    std::shared_ptr<RecordingReports> reports;
    std::shared_ptr<Purchaser> purchaser;
    std::vector<Engine::Subscription> subs;
};

TEST_F(PurchaserTest, IsInitializedAtOnceEvenWhenTheConnectionFailsAndNothingRetries) {
    auto settings = Store();
    // The failure arrives later, while the app is stepped, so it cannot influence what Initialize
    // reports on return.
    settings.ConnectThrows = true;
    Make(settings);
    EXPECT_FALSE(purchaser->IsInitialized());
    purchaser->Initialize();
    // The flag says that Initialize was called, not that the store can be reached. A caller that
    // wants to know whether a product can be bought has to look at its price, which stays empty
    // here.
    EXPECT_TRUE(purchaser->IsInitialized());
    app.StepSeconds(0.5);
    EXPECT_TRUE(purchaser->IsInitialized());
    EXPECT_TRUE(log.ContainsSubstring(LogKind::Exception, "the store cannot be reached"));
    EXPECT_EQ(purchaser->GetProductPrice("gold_small"), std::nullopt);
    purchaser->Buy("shop_gold_gold_small", "gold_small");
    // Both entries come from Buy, and no step follows it, so the refusal happens inside the call.
    EXPECT_THAT(sequence, ElementsAre("initialized", "failed")) << "refused at once";
    EXPECT_THAT(reports->failures, IsEmpty()) << "no failure report for a refused buy";
}

TEST_F(PurchaserTest, BuyingBeforeTheProductsArriveFailsAtOnceAndThePriceIsKnownOnlyAfter) {
    Make();
    EXPECT_EQ(purchaser->GetProductPrice("gold_small"), std::nullopt) << "no store link yet";
    purchaser->Initialize();
    // The connection is up at 0.1 and the products are due at 0.2, so 0.15 falls between the two.
    app.StepSeconds(0.15);  // connected, products still on their way
    purchaser->Buy("shop_gold_gold_small", "gold_small");
    EXPECT_THAT(sequence, ElementsAre("initialized", "failed"));
    EXPECT_EQ(purchaser->GetProductPrice("gold_small"), std::nullopt);
    // Brings the time to 0.25, past the arrival of the products at 0.2.
    app.StepSeconds(0.1);
    EXPECT_EQ(purchaser->GetProductPrice("gold_small"), "$0.99");
    EXPECT_EQ(purchaser->GetProductPrice("gold_nothing"), std::nullopt);
    // The refused buy was stopped before the checkout, so the player would not have been asked to
    // pay.
    EXPECT_TRUE(checkout->Requests.empty());
}

TEST_F(PurchaserTest, ABoughtProductIsGrantedThenReportedThenConfirmed) {
    Make(Store(), {CheckoutDecision::Buy});
    Ready();
    EXPECT_TRUE(log.Contains(LogKind::Log, "Fetched 0 pending purchases"));
    purchaser->Buy("shop_gold_gold_large", "gold_large");
    // Buy only starts the purchase: the order exists after the 0.1 seconds of PurchaseSeconds,
    // which the next step covers.
    ASSERT_EQ(store->PendingOrders().size(), 0u);
    app.StepSeconds(0.2);
    // The reward comes before the report, and the confirmation is last. An interruption before it
    // leaves the order pending, so the next start can pick it up again.
    EXPECT_THAT(sequence, ElementsAre("initialized", "granted:gold_large", "success:gold_large"));
    ASSERT_EQ(reports->successes.size(), 1u);
    const auto& report = reports->successes[0];
    EXPECT_EQ(report.ProductName, "Vault of Gold");
    EXPECT_EQ(report.Currency, "USD");
    EXPECT_DOUBLE_EQ(report.Price, 9.99);
    EXPECT_EQ(report.Amount, 1);
    EXPECT_EQ(report.EventId, "");
    EXPECT_TRUE(log.Contains(LogKind::Log, "Processing purchase reward: gold_large"));
    // gold_large is in the configuration, which is also where its display name comes from.
    EXPECT_FALSE(log.ContainsSubstring(LogKind::Warning, "Unknown product"));
    EXPECT_TRUE(store->PendingOrders().empty()) << "confirmed";
}

TEST_F(PurchaserTest, OrdersLeftPendingByAnEarlierRunAreGrantedAndConfirmedAtStart) {
    // gold_old is no longer in the configuration: still granted, named by its id, with a warning.
    WritePendingOrders(app.DataFolder(), R"({"version":1,"orders":[
        {"id":"local-a","cart":[{"product":"gold_small","quantity":1}]},
        {"id":"local-b","cart":[{"product":"gold_old","quantity":1}]}]})");
    // The pending orders are written to the data folder before the store is made over it, as left
    // by an earlier run.
    Make();
    Ready();
    EXPECT_TRUE(log.Contains(LogKind::Log, "Fetched 2 pending purchases"));
    // Orders are handled in file order, each one granted and reported before the next. No
    // "initialized" appears, because nothing is bought here.
    EXPECT_THAT(sequence,
                ElementsAre("granted:gold_small", "success:gold_small", "granted:gold_old", "success:gold_old"));
    // The configuration has no name to offer, so the product id takes its place.
    EXPECT_EQ(reports->successes[1].ProductName, "gold_old");
    EXPECT_EQ(reports->successes[1].Currency, "") << "the store was never asked about it";
    // Store() does list gold_old at 1.99, but the purchaser requests just the configured products,
    // so the report falls back to 0.0 and an empty currency.
    EXPECT_DOUBLE_EQ(reports->successes[1].Price, 0.0);
    EXPECT_THAT(log.Messages(LogKind::Warning), testing::Contains("Unknown product: gold_old"));
    EXPECT_FALSE(log.Contains(LogKind::Warning, "Unknown product: gold_small"));
    EXPECT_TRUE(store->PendingOrders().empty());
}

TEST_F(PurchaserTest, TheRewardOwnerDecidesWhetherAnOrderIsReportedAndConfirmed) {
    struct Case {
        EPurchaseFulfilment answer;
        std::vector<std::string> events;
        bool confirmed;
    };
    // Reporting and confirming are decided separately. GrantedNotKept rewards and reports but
    // leaves the order pending, to be offered again; AlreadyGranted confirms in silence, so a
    // repeat gives no second reward; NotGranted does neither and keeps the order.
    for (const Case& c :
         {Case{EPurchaseFulfilment::Granted, {"granted:gold_small", "success:gold_small"}, true},
          Case{EPurchaseFulfilment::GrantedNotKept, {"granted:gold_small", "success:gold_small"}, false},
          Case{EPurchaseFulfilment::AlreadyGranted, {}, true}, Case{EPurchaseFulfilment::NotGranted, {}, false}}) {
        // Adds the answer's number to any failure message, since the four rounds share the same
        // checks.
        SCOPED_TRACE(static_cast<int>(c.answer));
        sequence.clear();
        subs.clear();
        // Written anew in each round, because a confirmed order is gone from the store. The cart
        // line gives no quantity and is still accepted.
        WritePendingOrders(app.DataFolder(),
                           R"({"version":1,"orders":[{"id":"local-a","cart":[{"product":"gold_small"}]}]})");
        Make();
        auto fulfiller = std::make_shared<ScriptedFulfiller>();
        fulfiller->answer = c.answer;
        // Has to come before Ready, which fetches the pending orders and asks about them; a later
        // fulfiller would miss them.
        purchaser->SetFulfiller(fulfiller);
        Ready();
        EXPECT_THAT(fulfiller->fetched, ElementsAre("local-a"));
        EXPECT_THAT(fulfiller->asked, ElementsAre("local-a:gold_small"));
        EXPECT_EQ(sequence, c.events);
        EXPECT_EQ(store->PendingOrders().empty(), c.confirmed);
        // The purchaser was given the store as well, so both pointers are dropped before the next
        // round writes the file and opens another store over the same folder.
        purchaser.reset();
        store.reset();
    }
}

TEST_F(PurchaserTest, FailedOrdersAreReportedWithTheirReasonBeforePurchaseFailed) {
    // The answers are used in order: the first buy is cancelled and becomes "UserCancelled", the
    // second is declined and becomes "PaymentDeclined".
    Make(Store(), {CheckoutDecision::Cancel, CheckoutDecision::Decline});
    Ready();
    purchaser->Buy("shop_gold_gold_small", "gold_small");
    app.StepSeconds(0.2);
    purchaser->Buy("shop_gold_gold_large", "gold_large");
    app.StepSeconds(0.2);
    // The report precedes the event in both rounds, so a listener to PurchaseFailed finds the
    // failure already recorded.
    EXPECT_THAT(sequence,
                ElementsAre("initialized", "fail:gold_small", "failed", "initialized", "fail:gold_large", "failed"));
    ASSERT_EQ(reports->failures.size(), 2u);
    EXPECT_EQ(reports->failures[0].Reason, "UserCancelled");
    EXPECT_EQ(reports->failures[0].ProductName, "Pouch of Gold");
    EXPECT_EQ(reports->failures[0].Currency, "USD");
    EXPECT_DOUBLE_EQ(reports->failures[0].Price, 0.99);
    EXPECT_EQ(reports->failures[1].Reason, "PaymentDeclined");

    // The store could not say which order failed.
    store->PurchaseFailed.Invoke(nullptr);
    // A null order still yields a report, with "unknown" for the texts, an empty currency and a
    // price of 0.0, and listeners still hear of the failure.
    ASSERT_EQ(reports->failures.size(), 3u);
    const auto& unknown = reports->failures[2];
    EXPECT_EQ(unknown.ProductId, "unknown");
    EXPECT_EQ(unknown.ProductName, "unknown");
    EXPECT_EQ(unknown.Currency, "");
    EXPECT_DOUBLE_EQ(unknown.Price, 0.0);
    EXPECT_EQ(unknown.Reason, "unknown");
    EXPECT_EQ(unknown.EventId, "");
    EXPECT_EQ(sequence.back(), "failed");
}

TEST_F(PurchaserTest, StoreTroublesAreLoggedAndOnlyAFailedProductFetchRaisesPurchaseFailed) {
    auto settings = Store();
    settings.ProductsFetchFails = true;
    Make(settings);
    Ready();
    EXPECT_TRUE(log.Contains(LogKind::Error, "Failed to fetch products: the store could not list its products"));
    // Nothing was bought, so this entry comes from the product fetch itself.
    EXPECT_THAT(sequence, ElementsAre("failed"));

    // The second half builds another purchaser in the same test; dropping the old entries and
    // subscriptions keeps the first one out of the final check.
    sequence.clear();
    subs.clear();
    settings = Store();
    settings.PurchasesFetchFails = true;
    Make(settings);
    Ready();
    EXPECT_TRUE(log.Contains(LogKind::Error, "Failed to fetch purchases: Unknown"));
    // A lost connection is written to the log and raises no event, just like a failed purchase
    // fetch.
    store->Disconnect("gone");
    EXPECT_TRUE(log.Contains(LogKind::Error, "Store disconnected: gone"));
    EXPECT_THAT(sequence, IsEmpty());
}

TEST_F(PurchaserTest, DisposeStopsListeningToTheStore) {
    Make(Store(), {CheckoutDecision::Buy});
    Ready();
    purchaser->Buy("shop_gold_gold_small", "gold_small");
    // Falls while the purchase is under way: the store carries on with it, but the purchaser no
    // longer hears the result.
    purchaser->Dispose();
    app.StepSeconds(0.2);
    EXPECT_THAT(sequence, ElementsAre("initialized"));
    // The paid order is not lost, since a pending order is offered again when a purchaser starts
    // over the same store data.
    EXPECT_EQ(store->PendingOrders().size(), 1u) << "never granted, so never confirmed";
    EXPECT_TRUE(purchaser->IsInitialized());
}

TEST(InAppPurchaseConfig, ReadsItsItemsInOrderAndFindsTheFirstOfAnId) {
    auto config = InAppPurchaseConfig::Parse(R"({"Items": [
        {"ProductId": "a", "ProductType": "Consumable", "DisplayName": "First"},
        {"ProductId": "b", "ProductType": "NonConsumable", "DisplayName": "Second"},
        {"ProductId": "a", "DisplayName": "Shadowed"}]})",
                                             "test.json");
    // A repeated id is kept in the list and is not an error, but a lookup by id stops at the
    // first. The third item also shows that ProductType may be left out.
    ASSERT_EQ(config.Items().size(), 3u);
    EXPECT_EQ(config.Items()[1].ProductType(), StoreProductKind::NonConsumable);
    ASSERT_NE(config.GetItem("a"), nullptr);
    EXPECT_EQ(config.GetItem("a")->DisplayName(), "First");
    EXPECT_EQ(config.GetItem("A"), nullptr) << "ids are case-sensitive";
    EXPECT_FALSE(config.ContainsProduct("c"));
    // An empty id is refused when parsing, and so is a product type that is not known, as in the
    // next line.
    EXPECT_ANY_THROW(InAppPurchaseConfig::Parse(R"({"Items": [{"ProductId": ""}]})", "test.json"));
    EXPECT_ANY_THROW(InAppPurchaseConfig::Parse(R"({"Items": [{"ProductId": "a", "ProductType": "Gift"}]})", "t"));
    // Reads the configuration from the source tree, so a broken asset fails here and not first in
    // the running game.
    auto shipped = InAppPurchaseConfig::Load(std::filesystem::path(TestPaths::SourceDir()) / "assets" /
                                             InAppPurchaseConfig::ASSET_PATH);
    EXPECT_FALSE(shipped.Items().empty());
}

}  // namespace
