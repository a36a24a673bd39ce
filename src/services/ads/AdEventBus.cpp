/*
 * Packs the details of one ad impression into named pairs and forwards them to the analytics
 * service as a single event.
 */
#include "services/ads/AdEventBus.h"

namespace ZAV::ThirdParty {

void AdEventBus::NotifyAdImpression(const std::string& adPlatform, const std::string& adFormat,
                                    const std::string& adUnitName, const std::string& adNetwork,
                                    const std::string& adCurrency, double adValue) {
    // Without an analytics service the impression is dropped silently, so the bus can be built
    // with null.
    if (!_analytics) return;
    const AnalyticsParams pairs{
        {"ad_platform", adPlatform}, {"ad_format", adFormat},     {"ad_unit_name", adUnitName},
        {"ad_network", adNetwork},   {"ad_currency", adCurrency}, {"ad_value", adValue},
    };
    _analytics->SendEventWithParams("ad_impression", pairs);
}

}  // namespace ZAV::ThirdParty
