#pragma once
// Ad notifications, for an ads module that reports what it showed.

#include <string>

namespace ZAV::ThirdParty {

class IAdEventBus {
public:
    virtual ~IAdEventBus() = default;
    virtual void NotifyAdInterstitialOpened() = 0;
    virtual void NotifyAdInterstitialClosed() = 0;
    virtual void NotifyAdRewardedOpened() = 0;
    virtual void NotifyAdRewardedClosed() = 0;
    virtual void NotifyAdImpression(const std::string& adPlatform, const std::string& adFormat,
                                    const std::string& adUnitName, const std::string& adNetwork,
                                    const std::string& adCurrency, double adValue) = 0;
};

}  // namespace ZAV::ThirdParty
