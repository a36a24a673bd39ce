#pragma once
// The door for banner, interstitial and rewarded ads. This game registers only the inactive manager.

#include <functional>

namespace ZAV::ThirdParty {

class IAdsManager {
public:
    virtual ~IAdsManager() = default;
    virtual void Initialize() = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void DestroyBanner() = 0;
    virtual void LoadInterstitial() = 0;
    virtual void ShowInterstitial(std::function<void()> onAdClosed = nullptr,
                                  std::function<void()> onAdFailed = nullptr) = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual void LoadRewardedAd() = 0;
    virtual void ShowRewardedAd(std::function<void(bool)> onComplete) = 0;
    virtual bool IsRewardedAdReady() = 0;
};

}  // namespace ZAV::ThirdParty
