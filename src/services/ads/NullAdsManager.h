#pragma once
// The ads module is switched off in this game: every call answers at once as "no ad", so a caller's
// callbacks still run and nothing waits for an ad that never comes.

#include "services/ads/IAdsManager.h"

#include <string_view>

namespace ZAV::ThirdParty {

class NullAdsManager final : public IAdsManager {
public:
    static constexpr std::string_view LogPrefix = "[NullAdsManager]";

    void Initialize() override;
    void ShowBanner() override;
    void HideBanner() override {}
    void DestroyBanner() override {}
    void LoadInterstitial() override {}
    // Only the failure callback runs, synchronously.
    void ShowInterstitial(std::function<void()> onAdClosed = nullptr,
                          std::function<void()> onAdFailed = nullptr) override;
    bool IsInterstitialReady() override { return false; }
    void LoadRewardedAd() override {}
    // Completes synchronously with false: no reward.
    void ShowRewardedAd(std::function<void(bool)> onComplete) override;
    bool IsRewardedAdReady() override { return false; }
};

}  // namespace ZAV::ThirdParty
