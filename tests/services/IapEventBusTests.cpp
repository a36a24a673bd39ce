/*
 * Checks the bus that turns purchase results into analytics events, by reading what the real
 * analytics service hands to a fake backend. A success raises a purchase counter kept in the
 * preferences and reports the new value; a failure reports the counter as it stands. Both events
 * share one ordered set of parameters, to which a failure adds its reason, and the analytics
 * service puts its own number last.
 */
#include "AnalyticsFakes.h"
#include "engine/core/Application.h"
#include "engine/device/Preferences.h"
#include "services/analytics/FirebaseAnalyticsService.h"
#include "services/purchasing/IapEventBus.h"
#include "support/TestApp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace AnalyticsTesting;
using testing::ElementsAre;
using ZAV::ThirdParty::FirebaseAnalyticsService;
using ZAV::ThirdParty::IapEventBus;
using ZAV::ThirdParty::PurchaseFailEvent;
using ZAV::ThirdParty::PurchaseSuccessEvent;

namespace {

class IapEventBusTest : public testing::Test {
protected:
    // Without readiness the events would be held by the service and backend->sent would stay
    // empty.
    IapEventBusTest() { initializer->ready = true; }

    // Keeps order and repeats, so a test can see that event_pseudo_id occurs twice in one event.
    std::vector<std::string> NamesOf(size_t event) const {
        std::vector<std::string> names;
        for (const auto& p : backend->sent.at(event).Parameters) names.push_back(p.Name);
        return names;
    }
    // Returns the first match. For event_pseudo_id that is the GUID at index 11, not the service's
    // number at index 13. The reference points into backend->sent, so it should not be kept across
    // another send.
    const Engine::AnalyticsParameterValue& ValueOf(size_t event, const std::string& name) const {
        for (const auto& p : backend->sent.at(event).Parameters) {
            if (p.Name == name) return p.Value;
        }
        // A missing name fails the test by exception, as there is no value that a reference could
        // be returned to.
        throw std::out_of_range(name);
    }

    // Declared first, so it is built before the bus and outlives it; the purchase counter is read
    // back through its preferences.
    TestSupport::TestApp app;
    std::shared_ptr<FakeInitializer> initializer = std::make_shared<FakeInitializer>();
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
    std::shared_ptr<FirebaseAnalyticsService> analytics =
        std::make_shared<FirebaseAnalyticsService>(initializer, backend);
    int64_t gold = 1250;
    // The balance is passed as a function, so the bus can ask for the current gold instead of
    // keeping a copied number.
    IapEventBus bus{analytics, [this] { return gold; }};
};

TEST_F(IapEventBusTest, ASuccessCountsAndCarriesTheCommonParametersInOrder) {
    bus.OnPurchaseSuccess({"gold_pack_small", "Pouch of Gold", "USD", 0.99, 1, ""});
    ASSERT_EQ(backend->sent.size(), 1u);
    EXPECT_EQ(backend->sent[0].Name, "iap_purchase_success");
    // Fourteen names. The first event_pseudo_id is a GUID made by the bus, the last is the number
    // the analytics service appends to what it sends.
    EXPECT_THAT(NamesOf(0), ElementsAre("product_id", "product_name", "price", "currency", "amount", "purchase_count",
                                        "current_gold", "level_id", "language", "device", "operating_system_version",
                                        "event_pseudo_id", "event_id", "event_pseudo_id"));
    const auto& p = backend->sent[0].Parameters;
    EXPECT_EQ(p[0].Value, Engine::AnalyticsParameterValue(std::string("gold_pack_small")));
    EXPECT_EQ(p[1].Value, Engine::AnalyticsParameterValue(std::string("Pouch of Gold")));
    EXPECT_EQ(p[2].Value, Engine::AnalyticsParameterValue(0.99)) << "the price leaves as the double 0.99";
    EXPECT_EQ(p[3].Value, Engine::AnalyticsParameterValue(std::string("USD")));
    EXPECT_EQ(p[4].Value, Engine::AnalyticsParameterValue(int64_t{1}));
    EXPECT_EQ(p[5].Value, Engine::AnalyticsParameterValue(int64_t{1})) << "the first success reports 1";
    EXPECT_EQ(p[6].Value, Engine::AnalyticsParameterValue(int64_t{1250}));
    EXPECT_EQ(p[7].Value, Engine::AnalyticsParameterValue(int64_t{0}));
    EXPECT_EQ(std::get<std::string>(p[11].Value).size(), 36u) << "a GUID text";
    // A GUID is written in groups of 8, 4, 4, 4 and 12 digits with four dashes, 36 characters in
    // all, so the first dash stands at index 8.
    EXPECT_EQ(std::get<std::string>(p[11].Value)[8], '-');
    EXPECT_EQ(p[12].Value, Engine::AnalyticsParameterValue(std::string("")));
    EXPECT_EQ(p[13].Value, Engine::AnalyticsParameterValue(int64_t{0})) << "the service's own sequence number";
    EXPECT_EQ(app.GetPreferences().GetInt(IapEventBus::PurchaseCountKey), 1);

    // The same purchase reported again counts again: the bus does not look for duplicates, and the
    // counter goes from 1 to 2.
    bus.OnPurchaseSuccess({"gold_pack_small", "Pouch of Gold", "USD", 0.99, 1, ""});
    EXPECT_NE(ValueOf(1, "event_pseudo_id"), ValueOf(0, "event_pseudo_id")) << "a new GUID per event";
    EXPECT_EQ(ValueOf(1, "purchase_count"), Engine::AnalyticsParameterValue(int64_t{2}));
}

TEST_F(IapEventBusTest, AFailureReportsTheCountWithoutChangingItAndEndsWithItsReason) {
    // No success has happened yet, so the counter reads 0. A failure has no amount of its own, yet
    // the parameter is still sent, as 0.
    bus.OnPurchaseFail({"unknown", "unknown", "", 0.0, "unknown", ""});
    EXPECT_EQ(ValueOf(0, "purchase_count"), Engine::AnalyticsParameterValue(int64_t{0}));
    EXPECT_EQ(ValueOf(0, "amount"), Engine::AnalyticsParameterValue(int64_t{0}));

    bus.OnPurchaseSuccess({"gold_pack_small", "Pouch of Gold", "USD", 0.99, 1, ""});
    bus.OnPurchaseFail({"gold_pack_large", "Vault of Gold", "USD", 9.99, "UserCancelled", ""});
    ASSERT_EQ(backend->sent.size(), 3u);
    EXPECT_EQ(backend->sent[2].Name, "iap_purchase_fail");
    EXPECT_EQ(ValueOf(2, "purchase_count"), Engine::AnalyticsParameterValue(int64_t{1}));
    EXPECT_EQ(ValueOf(2, "amount"), Engine::AnalyticsParameterValue(int64_t{0}));
    const auto names = NamesOf(2);
    // The fourteen common names plus fail_reason. The reason takes index 13, which moves the
    // service's number to index 14.
    ASSERT_EQ(names.size(), 15u);
    EXPECT_EQ(names[13], "fail_reason");
    EXPECT_EQ(backend->sent[2].Parameters[13].Value, Engine::AnalyticsParameterValue(std::string("UserCancelled")));
    EXPECT_EQ(app.GetPreferences().GetInt(IapEventBus::PurchaseCountKey), 1) << "a failure stores nothing";
}

TEST_F(IapEventBusTest, TheCounterIsKeptInThePreferencesAndNoBalanceServiceGivesNoGold) {
    bus.OnPurchaseSuccess({"a", "a", "", 0.0, 1, ""});
    // A second bus over the same preferences stands for a later run. It continues at 2 instead of
    // starting from 1, which shows that the count is not held in the bus object. Its missing
    // balance function is accepted and reported as 0 gold.
    IapEventBus nextRun(analytics, nullptr);
    nextRun.OnPurchaseSuccess({"a", "a", "", 0.0, 1, ""});
    EXPECT_EQ(ValueOf(1, "purchase_count"), Engine::AnalyticsParameterValue(int64_t{2}));
    EXPECT_EQ(ValueOf(1, "current_gold"), Engine::AnalyticsParameterValue(int64_t{0}));
}

}  // namespace
