#pragma once

#include "services/IAnalyticsService.h"
#include "services/ads/IAdEventBus.h"

#include <memory>

namespace ZAV::ThirdParty {

// Turns an ad impression into an "ad_impression" analytics event; the other notifications carry nothing
// the reports read.
class AdEventBus final : public IAdEventBus {
public:
    explicit AdEventBus(std::shared_ptr<IAnalyticsService> analytics) : _analytics(std::move(analytics)) {}

    void NotifyAdInterstitialOpened() override {}
    void NotifyAdInterstitialClosed() override {}
    void NotifyAdRewardedOpened() override {}
    void NotifyAdRewardedClosed() override {}
    void NotifyAdImpression(const std::string& adPlatform, const std::string& adFormat, const std::string& adUnitName,
                            const std::string& adNetwork, const std::string& adCurrency, double adValue) override;

private:
    std::shared_ptr<IAnalyticsService> _analytics;
};

}  // namespace ZAV::ThirdParty
