/*
 * Answers ad requests without showing anything: a warning in the log, or a callback run before the
 * call returns.
 */
#include "services/ads/NullAdsManager.h"

#include "engine/core/Log.h"

#include <string>

namespace ZAV::ThirdParty {

void NullAdsManager::Initialize() {
    Engine::Log::Warning(std::string(LogPrefix) + " Ads module is disabled. Initialize() ignored.");
}

void NullAdsManager::ShowBanner() {
    Engine::Log::Warning(std::string(LogPrefix) + " Ads module is disabled. ShowBanner() ignored.");
}

// The closed callback stays unnamed because it is not run. Calling an empty std::function throws,
// hence the test.
void NullAdsManager::ShowInterstitial(std::function<void()>, std::function<void()> onAdFailed) {
    if (onAdFailed) onAdFailed();
}

void NullAdsManager::ShowRewardedAd(std::function<void(bool)> onComplete) {
    if (onComplete) onComplete(false);
}

}  // namespace ZAV::ThirdParty
