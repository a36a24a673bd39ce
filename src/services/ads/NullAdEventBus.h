/*
 * Implements the ad notifications with empty bodies, so code that reports ads can hold a real
 * object and call it without a null test.
 */
#pragma once

#include "services/ads/IAdEventBus.h"

namespace ZAV::ThirdParty {

// Ignores every ad notification.
class NullAdEventBus final : public IAdEventBus {
public:
    void NotifyAdInterstitialOpened() override {}
    void NotifyAdInterstitialClosed() override {}
    void NotifyAdRewardedOpened() override {}
    void NotifyAdRewardedClosed() override {}
    void NotifyAdImpression(const std::string&, const std::string&, const std::string&, const std::string&,
                            const std::string&, double) override {}
};

}  // namespace ZAV::ThirdParty
