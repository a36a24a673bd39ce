/*
 * Runs a local store through its life: connecting, fetching products, buying, confirming, and
 * coming back after a restart or with a damaged orders file. A test makes a StoreRun, which
 * subscribes to the store's events and keeps what they bring, then calls the store and steps the
 * test app, since answers arrive as its time passes. Purchases are put to a scripted checkout, and
 * pending orders live in a file, so a second store on the same folder acts as the next start.
 * Settings parsing and network reachability, which need no store, are checked at the end.
 */
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/device/FileSystem.h"
#include "engine/device/NetworkReachability.h"
#include "engine/outside/LocalStore.h"
#include "engine/outside/LocalStoreSettings.h"
#include "engine/text/CultureInfo.h"
#include "support/ScriptedCheckout.h"
#include "support/TestApp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using Engine::CheckoutDecision;
using Engine::LocalStore;
using Engine::PurchaseFailureReason;
using Engine::StoreOrder;
using Engine::StoreProductKind;

namespace {

// The step lengths in the tests are chosen against these delays: a wait runs a little past its
// delay, such as 0.25 seconds for the connection's 0.2. Change a delay and the steps must follow.
Engine::LocalStoreSettings TwoPacks() {
    Engine::LocalStoreSettings settings;
    settings.Products = {{"gold_small", StoreProductKind::Consumable, "$0.99", "USD", 0.99, true},
                         {"gold_large", StoreProductKind::Consumable, "", "EUR", 1234.5, true}};
    settings.ConnectSeconds = 0.2;
    settings.ProductsFetchSeconds = 0.3;
    settings.PurchasesFetchSeconds = 0.1;
    settings.PurchaseSeconds = 0.1;
    return settings;
}

// One id more than TwoPacks sells, so each fetch also covers a product the store does not know.
const std::vector<Engine::StoreProductDefinition> CATALOGUE{{"gold_small", StoreProductKind::Consumable},
                                                            {"gold_large", StoreProductKind::Consumable},
                                                            {"gold_unknown", StoreProductKind::Consumable}};

// A store with its events recorded.
struct StoreRun {
    explicit StoreRun(const std::filesystem::path& folder, Engine::LocalStoreSettings settings = TwoPacks(),
                      std::vector<CheckoutDecision> script = {})
        : checkout(std::make_shared<TestSupport::ScriptedCheckout>(std::move(script))),
          store(folder, std::move(settings), checkout) {
        // The handlers hold this, so a StoreRun must stay where it was built; a copy's handlers
        // would go on filling the original.
        subs.push_back(store.PurchasePending.Subscribe([this](const StoreOrder& o) { pending.push_back(o); }));
        subs.push_back(store.PurchaseFailed.Subscribe([this](const Engine::FailedStoreOrder* f) {
            // An ASSERT in a handler leaves only the handler: the test goes on, marked failed, and
            // nothing is recorded for a null order.
            ASSERT_NE(f, nullptr);
            failed.push_back(*f);
        }));
        subs.push_back(
            store.ProductsFetched.Subscribe([this](const std::vector<Engine::StoreProduct>& p) { products = p; }));
        subs.push_back(store.ProductsFetchFailed.Subscribe([this](const std::string& m) { productsFailure = m; }));
        subs.push_back(store.PurchasesFetched.Subscribe([this](const Engine::StoreOrders& o) { fetched = o; }));
        subs.push_back(store.StoreDisconnected.Subscribe([this](const std::string& m) { disconnected = m; }));
    }

    // Connects and fetches the products.
    void Open(Engine::Application& app) {
        // Takes 0.6 seconds of app time in all. The products are not checked, so a test in which
        // the fetch fails can use it too. A failed ASSERT here returns to the test, which carries
        // on.
        auto connect = store.ConnectAsync();
        app.StepSeconds(0.25);
        ASSERT_TRUE(connect.IsCompleted());
        connect.GetResult();
        store.FetchProducts(CATALOGUE);
        app.StepSeconds(0.35);
    }

    // The order of the members matters: checkout is initialised before store, which is handed it,
    // and subs comes after store, so the subscriptions are destroyed before the store is.
    std::shared_ptr<TestSupport::ScriptedCheckout> checkout;
    LocalStore store;
    std::vector<Engine::Subscription> subs;
    std::vector<StoreOrder> pending;
    std::vector<Engine::FailedStoreOrder> failed;
    // The optionals tell no answer yet from an answer with nothing in it. A later event replaces
    // an earlier one, while pending and failed gather one entry per order.
    std::optional<std::vector<Engine::StoreProduct>> products;
    std::optional<std::string> productsFailure;
    std::optional<Engine::StoreOrders> fetched;
    std::optional<std::string> disconnected;
};

class LocalStoreTest : public testing::Test {
protected:
    TestSupport::TestApp app;
    void SetUp() override { app.StepFrames(1); }
};

TEST_F(LocalStoreTest, ProductsArriveAfterTheirDelayWithTheirMetadataAndOnlyThoseTheStoreSells) {
    StoreRun run(app.DataFolder());
    auto connect = run.store.ConnectAsync();
    app.StepSeconds(0.1);
    EXPECT_FALSE(connect.IsCompleted());
    // 0.25 seconds in total, past the connection's 0.2; the fetch below is looked at the same way,
    // at 0.2 and 0.35 seconds around its 0.3.
    app.StepSeconds(0.15);
    ASSERT_TRUE(connect.IsCompleted());
    run.store.FetchProducts(CATALOGUE);
    EXPECT_FALSE(run.products.has_value()) << "never answered inside the call";
    // A product is not known by id until its fetch has been answered, even one the settings list.
    EXPECT_EQ(run.store.GetProductById("gold_small"), nullptr);
    app.StepSeconds(0.2);
    EXPECT_FALSE(run.products.has_value());
    app.StepSeconds(0.15);
    ASSERT_TRUE(run.products.has_value());
    ASSERT_EQ(run.products->size(), 2u) << "the id the store does not sell is left out";
    const Engine::StoreProduct* small = run.store.GetProductById("gold_small");
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->Metadata.LocalizedPriceString, "$0.99");
    EXPECT_EQ(small->Metadata.IsoCurrencyCode, "USD");
    EXPECT_DOUBLE_EQ(small->Metadata.LocalizedPrice, 0.99);
    EXPECT_TRUE(small->AvailableToPurchase);
    // Without a price text, the device's number format and the currency code.
    EXPECT_EQ(run.store.GetProductById("gold_large")->Metadata.LocalizedPriceString,
              Engine::CultureInfo::Current().FormatNumber(1234.5, 2) + " EUR");
    EXPECT_EQ(run.store.GetProductById("gold_unknown"), nullptr);
}

TEST_F(LocalStoreTest, TheCheckoutDecidesEachPurchase) {
    struct Case {
        CheckoutDecision decision;
        std::optional<PurchaseFailureReason> failure;
    };
    for (const Case& c : {Case{CheckoutDecision::Buy, std::nullopt},
                          Case{CheckoutDecision::Cancel, PurchaseFailureReason::UserCancelled},
                          Case{CheckoutDecision::Decline, PurchaseFailureReason::PaymentDeclined}}) {
        // Each decision gets a folder of its own, or the order bought in the first case would
        // still be pending in the next two.
        TestSupport::TempFolder data;
        StoreRun run(data.Path(), TwoPacks(), {c.decision});
        run.Open(app);
        run.store.Purchase("gold_small");
        app.StepSeconds(0.15);
        ASSERT_EQ(run.checkout->Requests.size(), 1u);
        EXPECT_EQ(run.checkout->Requests[0].ProductId, "gold_small");
        EXPECT_EQ(run.checkout->Requests[0].PriceText, "$0.99");
        if (c.failure) {
            EXPECT_TRUE(run.pending.empty());
            ASSERT_EQ(run.failed.size(), 1u);
            EXPECT_EQ(run.failed[0].Reason, *c.failure);
            EXPECT_EQ(run.failed[0].Order.Cart, (std::vector<Engine::StoreCartItem>{{"gold_small", 1}}));
            EXPECT_FALSE(run.failed[0].Order.OrderId.empty()) << "a failed order has its id too";
            EXPECT_TRUE(run.store.PendingOrders().empty());
        } else {
            EXPECT_TRUE(run.failed.empty());
            ASSERT_EQ(run.pending.size(), 1u);
            EXPECT_FALSE(run.pending[0].OrderId.empty());
            EXPECT_EQ(run.pending[0].Cart, (std::vector<Engine::StoreCartItem>{{"gold_small", 1}}));
            EXPECT_TRUE(std::filesystem::exists(run.store.PendingOrdersFile()));
        }
    }
}

TEST_F(LocalStoreTest, AnApprovedOrderComesBackAtTheNextStartUntilItIsConfirmed) {
    std::string orderId;
    {
        // The end of the block destroys the store, as closing the game would. Two orders are
        // bought so that confirming one can be seen to leave the other.
        StoreRun first(app.DataFolder(), TwoPacks(), {CheckoutDecision::Buy, CheckoutDecision::Buy});
        first.Open(app);
        first.store.Purchase("gold_small");
        app.StepSeconds(0.15);
        first.store.Purchase("gold_large");
        app.StepSeconds(0.15);
        ASSERT_EQ(first.pending.size(), 2u);
        EXPECT_NE(first.pending[0].OrderId, first.pending[1].OrderId);
        // The later order is confirmed, so the one that returns is gold_small and can be told
        // apart by its cart as well as its id.
        first.store.ConfirmOrder(first.pending[1]);
        orderId = first.pending[0].OrderId;
    }
    {
        StoreRun second(app.DataFolder());
        second.Open(app);
        second.store.FetchPurchases();
        app.StepSeconds(0.15);
        ASSERT_TRUE(second.fetched.has_value());
        ASSERT_EQ(second.fetched->Pending.size(), 1u) << "the confirmed order is gone";
        EXPECT_EQ(second.fetched->Pending[0].OrderId, orderId);
        EXPECT_EQ(second.fetched->Pending[0].Cart, (std::vector<Engine::StoreCartItem>{{"gold_small", 1}}));
        // An order read back from disk can be confirmed just as one from the purchase event; the
        // third store shows that this lasts.
        second.store.ConfirmOrder(second.fetched->Pending[0]);
    }
    StoreRun third(app.DataFolder());
    third.Open(app);
    third.store.FetchPurchases();
    app.StepSeconds(0.15);
    ASSERT_TRUE(third.fetched.has_value());
    EXPECT_TRUE(third.fetched->Pending.empty());
}

// A pending-orders file that a crash, a disk or a person damaged: every order that can still be read is
// kept, each entry that cannot costs one warning, and the file is set aside, never written over, before
// the next order is stored.
TEST_F(LocalStoreTest, PendingOrdersAreReadOneByOneAndAFileNotWhollyReadIsSetAsideBeforeTheNextWrite) {
    namespace fs = std::filesystem;
    const std::string paid = R"({"id":"local-paid","cart":[{"product":"gold_large","quantity":1}]})";
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::vector<std::string> kept;  // order ids read back
        size_t warnings;
    };
    auto text = [](std::string content) {
        return [content](const fs::path& file) { ASSERT_TRUE(Engine::WriteFileAtomically(file, content)); };
    };
    // A file that cannot be read as a list costs one warning and keeps nothing. Inside a list each
    // entry is judged alone: in the fourth case three entries fail around the paid one, including
    // a bare 7, so three warnings come and local-paid stays.
    const std::vector<Case> cases = {
        {"not JSON", text("{"), {}, 1},
        {"no list of orders", text(R"({"version":1,"orders":{}})"), {}, 1},
        {"one damaged order beside a paid one",
         text(R"({"version":1,"orders":[{"id":"local-bad","cart":[{"quantity":1}]},)" + paid + "]}"),
         {"local-paid"},
         1},
        {"two damaged orders around a paid one",
         text(R"({"version":1,"orders":[{"cart":[]},)" + paid + R"(,{"id":"","cart":[]}, 7]})"),
         {"local-paid"},
         3},
        {"a folder", [](const fs::path& file) { fs::create_directory(file); }, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempFolder data;
        const fs::path file = data.Path() / LocalStore::PENDING_ORDERS_FILE;
        c.make(file);
        // A folder has no text to compare, so it gives nullopt here and is checked further down by
        // its type.
        const auto before = fs::is_regular_file(file) ? Engine::ReadFileText(file) : std::nullopt;

        Engine::LogCapture log;
        StoreRun run(data.Path(), TwoPacks(), {CheckoutDecision::Buy});
        std::vector<std::string> ids;
        for (const auto& order : run.store.PendingOrders()) ids.push_back(order.OrderId);
        EXPECT_EQ(ids, c.kept);
        EXPECT_EQ(log.Count(Engine::LogKind::Warning), c.warnings);
        EXPECT_FALSE(fs::exists(fs::path(file.string() + ".unreadable"))) << "nothing moves before a write";

        run.Open(app);
        run.store.Purchase("gold_small");
        app.StepSeconds(0.15);
        ASSERT_EQ(run.pending.size(), 1u);
        ids.push_back(run.pending[0].OrderId);
        // A second store on the same folder reads what was stored while the first is still alive,
        // so the check does not rely on the first one's memory.
        const LocalStore next(data.Path());
        std::vector<std::string> stored;
        for (const auto& order : next.PendingOrders()) stored.push_back(order.OrderId);
        EXPECT_EQ(stored, ids) << "the paid order read before is written back with the new one";
        const fs::path aside = file.string() + ".unreadable";
        if (before) {
            EXPECT_EQ(Engine::ReadFileText(aside), before) << "set aside as it was";
        } else {
            EXPECT_TRUE(fs::is_directory(aside));
        }

        // Set aside once: the file written now is read whole, and later writes go over it as usual.
        run.store.ConfirmOrder(run.pending[0]);
        EXPECT_FALSE(fs::exists(fs::path(file.string() + ".unreadable-2")));
        // With the new order confirmed, only the ones read from the damaged file are left, so the
        // file can be rewritten without losing them.
        EXPECT_EQ(LocalStore(data.Path()).PendingOrders().size(), c.kept.size());
    }
}

TEST_F(LocalStoreTest, ASecondUnreadableFileIsSetAsideBesideTheFirstUnderItsOwnName) {
    const auto file = app.DataFolder() / LocalStore::PENDING_ORDERS_FILE;
    // The first round leaves a good file with one pending order, and the second overwrites it with
    // new damage. The aside name is then taken, so a number is added instead of the first copy
    // being lost.
    for (const char* content : {"first", "second"}) {
        ASSERT_TRUE(Engine::WriteFileAtomically(file, std::string_view(content)));
        StoreRun run(app.DataFolder(), TwoPacks(), {CheckoutDecision::Buy});
        run.Open(app);
        run.store.Purchase("gold_small");
        app.StepSeconds(0.15);
        ASSERT_EQ(run.pending.size(), 1u);
    }
    EXPECT_EQ(Engine::ReadFileText(file.string() + ".unreadable"), "first");
    EXPECT_EQ(Engine::ReadFileText(file.string() + ".unreadable-2"), "second");
}

TEST_F(LocalStoreTest, SwitchesFailTheStoreAsARealOneCan) {
    {
        auto settings = TwoPacks();
        settings.ConnectThrows = true;
        StoreRun run(app.DataFolder(), settings);
        auto connect = run.store.ConnectAsync();
        app.StepSeconds(0.25);
        ASSERT_TRUE(connect.IsCompleted());
        // The failure travels in the task: ConnectAsync returns normally, and the exception comes
        // out when the result is asked for.
        EXPECT_THROW(connect.GetResult(), std::runtime_error);
        EXPECT_FALSE(run.store.IsConnected());
    }
    {
        StoreRun run(app.DataFolder());
        run.store.SetProductsFetchFails(true);
        run.Open(app);
        EXPECT_FALSE(run.products.has_value());
        EXPECT_TRUE(run.productsFailure.has_value());
    }
    {
        StoreRun run(app.DataFolder(), TwoPacks(), {});
        run.Open(app);
        run.store.SetProductAvailable("gold_small", false);
        EXPECT_FALSE(run.store.GetProductById("gold_small")->AvailableToPurchase);
        run.store.Purchase("gold_small");
        // Two frames are enough, as a purchase refused at the outset does not wait out the
        // purchase delay.
        app.StepFrames(2);
        ASSERT_EQ(run.failed.size(), 1u);
        EXPECT_EQ(run.failed[0].Reason, PurchaseFailureReason::ProductUnavailable);
        EXPECT_TRUE(run.checkout->Requests.empty()) << "no checkout for what is not offered";
    }
    {
        auto settings = TwoPacks();
        // The half second cannot run from the ConnectAsync call, since Open takes 0.6 and the
        // store is still connected after it. Counted from the connection at about 0.2 it ends near
        // 0.7, which the extra 0.3 seconds pass.
        settings.DisconnectAfterSeconds = 0.5;
        StoreRun run(app.DataFolder(), settings);
        run.Open(app);
        EXPECT_FALSE(run.disconnected.has_value());
        app.StepSeconds(0.3);
        ASSERT_TRUE(run.disconnected.has_value());
        run.store.Purchase("gold_small");
        app.StepFrames(2);
        ASSERT_EQ(run.failed.size(), 1u);
        EXPECT_EQ(run.failed[0].Reason, PurchaseFailureReason::PurchasingUnavailable);
    }
}

TEST_F(LocalStoreTest, ASecondPurchaseDuringAnOpenCheckoutFailsAsPending) {
    // The second argument makes the checkout hold its answer until AnswerWaiting, which keeps the
    // first purchase open while the second is tried.
    auto checkout = std::make_shared<TestSupport::ScriptedCheckout>(std::vector<CheckoutDecision>{}, true);
    StoreRun run(app.DataFolder());
    run.store.SetCheckoutDecider(checkout);
    run.Open(app);
    run.store.Purchase("gold_small");
    run.store.Purchase("gold_large");
    app.StepFrames(2);
    ASSERT_EQ(run.failed.size(), 1u);
    EXPECT_EQ(run.failed[0].Reason, PurchaseFailureReason::ExistingPurchasePending);
    ASSERT_TRUE(checkout->IsWaiting());
    checkout->AnswerWaiting(CheckoutDecision::Buy);
    app.StepSeconds(0.15);
    ASSERT_EQ(run.pending.size(), 1u);
    EXPECT_EQ(run.pending[0].Cart[0].ProductId, "gold_small");
}

TEST(LocalStoreSettings, ReadsItsFieldsAndRefusesBadOnes) {
    auto settings = Engine::LocalStoreSettings::Parse(R"({"ConnectSeconds": 1.5, "ForceOffline": true,
        "Products": [{"Id": "a", "Kind": "NonConsumable", "PriceText": "1,99 €", "CurrencyCode": "EUR",
                      "Price": 1.99, "Available": false}]})",
                                                      "test.json");
    EXPECT_DOUBLE_EQ(settings.ConnectSeconds, 1.5);
    EXPECT_TRUE(settings.ForceOffline);
    ASSERT_EQ(settings.Products.size(), 1u);
    EXPECT_EQ(settings.Products[0].Kind, StoreProductKind::NonConsumable);
    EXPECT_EQ(settings.Products[0].PriceText, "1,99 €");
    EXPECT_FALSE(settings.Products[0].Available);

    // Among these are a wrong root type, a text where a bool belongs, an id used twice, an unknown
    // kind and negative numbers. Each must throw, as nothing bad is quietly replaced by a default.
    for (const char* bad :
         {R"([])", R"({"ConnectSeconds": -1})", R"({"ConnectThrows": "yes"})", R"({"Products": [{"Id": ""}]})",
          R"({"Products": [{"Id": "a"}, {"Id": "a"}]})", R"({"Products": [{"Id": "a", "Kind": "Gift"}]})",
          R"({"Products": [{"Id": "a", "Price": -2}]})"}) {
        EXPECT_THROW(Engine::LocalStoreSettings::Parse(bad, "test.json"), std::runtime_error) << bad;
    }
    // A missing file is not an error, unlike a bad one: it gives settings with no products.
    EXPECT_TRUE(Engine::LocalStoreSettings::Load("/nonexistent/LocalStore.json").Products.empty());
}

TEST(NetworkReachability, OnlyAnInterfaceThatIsUpAndNotTheLoopbackCounts) {
    using Engine::NetworkInterfaceState;
    using Engine::NetworkReachability;
    struct Case {
        std::vector<NetworkInterfaceState> interfaces;
        NetworkReachability expected;
    };
    // After the name come up and loopback: the first flag must be true and the second false for an
    // entry to count, and one such entry is enough.
    for (const Case& c : std::vector<Case>{
             {{}, NetworkReachability::NotReachable},
             {{{"lo", true, true}}, NetworkReachability::NotReachable},
             {{{"lo", true, true}, {"eth0", false, false}}, NetworkReachability::NotReachable},
             {{{"lo", true, true}, {"wlan0", true, false}}, NetworkReachability::ReachableViaLocalAreaNetwork},
         }) {
        EXPECT_EQ(Engine::ReachabilityOf(c.interfaces), c.expected) << c.interfaces.size();
    }

    Engine::SetNetworkInterfaceSource([] { return std::vector<NetworkInterfaceState>{{"eth0", true, false}}; });
    EXPECT_EQ(Engine::InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    Engine::SetForcedOffline(true);
    EXPECT_EQ(Engine::InternetReachability(), NetworkReachability::NotReachable);
    // Both settings are global, so they are put back before the test ends, or later tests in the
    // same process would see them.
    Engine::SetForcedOffline(false);
    Engine::SetNetworkInterfaceSource(nullptr);
    // The machine's own list never holds an interface without a name.
    for (const auto& entry : Engine::ListNetworkInterfaces()) EXPECT_FALSE(entry.Name.empty());
}

}  // namespace
