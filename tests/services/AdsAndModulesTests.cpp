/*
 * Checks the ads classes used when the ads module is disabled, the bus that turns ad impressions
 * into analytics events, and the settings and descriptors of third-party modules. Callbacks and a
 * recording analytics fake collect what each call produced, and the tests compare those records as
 * whole lists, so a missing, extra or reordered entry fails. Silence is tested in the same way, by
 * counting the captured log lines. The module tests need no fakes, since they work on plain values
 * returned by the config and the descriptors.
 */
#include "services/ads/AdEventBus.h"
#include "services/ads/NullAdEventBus.h"
#include "services/ads/NullAdsManager.h"
#include "services/modules/ThirdPartyModuleConfig.h"
#include "services/modules/ThirdPartyModules.h"

#include "engine/core/Log.h"
#include "support/FakeMatchServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace ZAV::ThirdParty;

TEST(NullAdsManager, AnswersEveryShowAtOnceWithoutAnAd) {
    std::unique_ptr<IAdsManager> ads = std::make_unique<NullAdsManager>();
    std::vector<std::string> calls;
    // Each callback leaves its own word, so the expected "failed" shows that the second callback
    // ran and the first did not.
    ads->ShowInterstitial([&] { calls.push_back("closed"); }, [&] { calls.push_back("failed"); });
    ads->ShowRewardedAd([&](bool rewarded) { calls.push_back(rewarded ? "rewarded" : "no reward"); });
    // Synchronously: before the calls return.
    EXPECT_EQ(calls, (std::vector<std::string>{"failed", "no reward"}));
    EXPECT_FALSE(ads->IsInterstitialReady());
    EXPECT_FALSE(ads->IsRewardedAdReady());
    // Missing callbacks are allowed.
    ads->ShowInterstitial();
    // The manager has to check for a missing callback before answering, since an exception here
    // would fail the test.
    ads->ShowRewardedAd(nullptr);
}

TEST(NullAdsManager, WarnsOnEveryInitializeAndBannerShowOnly) {
    Engine::LogCapture log;
    NullAdsManager ads;
    ads.Initialize();
    ads.Initialize();
    ads.ShowBanner();
    ads.HideBanner();
    ads.DestroyBanner();
    ads.LoadInterstitial();
    ads.LoadRewardedAd();
    EXPECT_EQ(log.Messages(Engine::LogKind::Warning),
              (std::vector<std::string>{"[NullAdsManager] Ads module is disabled. Initialize() ignored.",
                                        "[NullAdsManager] Ads module is disabled. Initialize() ignored.",
                                        "[NullAdsManager] Ads module is disabled. ShowBanner() ignored."}));
    // Three lines of any kind, equal to the three warnings above, show that the four hide, destroy
    // and load calls logged nothing.
    EXPECT_EQ(log.Lines().size(), 3u);
}

TEST(NullAdEventBus, IgnoresEveryNotification) {
    Engine::LogCapture log;
    NullAdEventBus bus;
    bus.NotifyAdInterstitialOpened();
    bus.NotifyAdImpression("p", "f", "u", "n", "EUR", 0.5);
    EXPECT_TRUE(log.Lines().empty());
}

// Records the parameter form too, which the match's fake leaves out.
struct ParamsAnalytics : TestSupport::FakeAnalytics {
    void SendEventWithParams(const std::string& eventName, const AnalyticsParams& params) override {
        sent.emplace_back(eventName, params);
    }
    std::vector<std::pair<std::string, AnalyticsParams>> sent;
};

TEST(AdEventBus, AnImpressionIsOneEventWithItsSixParametersInOrderAndNothingElseIsSent) {
    auto analytics = std::make_shared<ParamsAnalytics>();
    AdEventBus bus(analytics);
    // These four come first, so the count of 1 below shows they sent nothing through the recorded
    // parameter form.
    bus.NotifyAdInterstitialOpened();
    bus.NotifyAdInterstitialClosed();
    bus.NotifyAdRewardedOpened();
    bus.NotifyAdRewardedClosed();
    bus.NotifyAdImpression("local", "banner", "", "house", "EUR", 0.25);
    // Stops the test here when nothing was sent, as sent[0] would then read past the end of an
    // empty vector.
    ASSERT_EQ(analytics->sent.size(), 1u);
    EXPECT_EQ(analytics->sent[0].first, "ad_impression");
    // The blank unit name has to arrive as an empty string, not be left out.
    const AnalyticsParams expected{{"ad_platform", "local"}, {"ad_format", "banner"}, {"ad_unit_name", ""},
                                   {"ad_network", "house"},  {"ad_currency", "EUR"},  {"ad_value", 0.25}};
    EXPECT_EQ(analytics->sent[0].second, expected);
}

TEST(ThirdPartyModuleConfig, SetAddsOnceThenChangesTheFlag) {
    ThirdPartyModuleConfig config;
    EXPECT_FALSE(config.IsModuleEnabled("Analytics"));
    EXPECT_TRUE(config.GetAllModules().empty());

    config.SetModuleEnabled("Analytics", true);
    EXPECT_TRUE(config.IsModuleEnabled("Analytics"));
    EXPECT_EQ(config.GetAllModules().size(), 1u);

    config.SetModuleEnabled("Analytics", false);
    EXPECT_FALSE(config.IsModuleEnabled("Analytics"));
    // Switching off keeps the entry, so a module that was disabled and one that was never set both
    // read as false, but only the first is listed.
    EXPECT_EQ(config.GetAllModules().size(), 1u);

    // Letter case makes a different module.
    config.SetModuleEnabled("analytics", true);
    EXPECT_FALSE(config.IsModuleEnabled("Analytics"));
    EXPECT_TRUE(config.IsModuleEnabled("analytics"));
    auto all = config.GetAllModules();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].ModuleName, "Analytics");
    EXPECT_EQ(all[1].ModuleName, "analytics");
    // A copy: changing it leaves the config alone.
    all[1].IsEnabled = false;
    EXPECT_TRUE(config.IsModuleEnabled("analytics"));
}

TEST(ThirdPartyModules, DescriptorsNameTheirSymbolsAndPriorities) {
    struct Row {
        std::unique_ptr<IThirdPartyModule> module;
        ModuleAttribute attribute;
        const char* name;
        const char* symbol;
        int priority;
    };
    Row rows[] = {
        {std::make_unique<AnalyticsModule>(), AnalyticsModule::Attribute(), "Analytics", "ZAV_ANALYTICS_ENABLED", 100},
        {std::make_unique<InAppPurchaseModule>(), InAppPurchaseModule::Attribute(), "InAppPurchase", "ZAV_IAP_ENABLED",
         90},
        {std::make_unique<NotificationsModule>(), NotificationsModule::Attribute(), "Notifications",
         "ZAV_NOTIFICATIONS_ENABLED", 80},
    };
    // By reference, because the unique_ptr in each row makes it impossible to copy.
    for (const auto& row : rows) {
        EXPECT_EQ(row.module->ModuleName(), row.name);
        EXPECT_EQ(row.module->DefineSymbol(), row.symbol);
        EXPECT_EQ(row.attribute.DisplayName, row.name);
        EXPECT_EQ(row.attribute.Priority, row.priority);
        EXPECT_FALSE(row.attribute.Description.empty());
    }
    EXPECT_EQ(NotificationsModule::Attribute().Description, "Mobile push and local notifications");
}

}  // namespace
