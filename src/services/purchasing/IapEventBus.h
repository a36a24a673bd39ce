#pragma once
// Turns each purchase report into one analytics event, "iap_purchase_success" or "iap_purchase_fail",
// with a fixed list of parameters about the product, the player and the device, and counts successful
// purchases across runs in the stored preferences. Sends straight to the analytics service, without the
// event-name mapping. Main thread.

#include "services/IAnalyticsService.h"
#include "services/purchasing/PurchaseEvents.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Engine {
class DeviceInfo;
class Preferences;
}  // namespace Engine

namespace ZAV::ThirdParty {

class IapEventBus final : public IPurchaseEventBus {
public:
    static constexpr const char* PurchaseCountKey = "iap_purchase_count";

    // `currentGold` reads the player's balance (none: 0). `preferences` and `device` default to the live
    // application's.
    IapEventBus(std::shared_ptr<IAnalyticsService> analytics, std::function<int64_t()> currentGold,
                Engine::Preferences* preferences = nullptr, const Engine::DeviceInfo* device = nullptr);

    void OnPurchaseSuccess(const PurchaseSuccessEvent& data) override;
    void OnPurchaseFail(const PurchaseFailEvent& data) override;

    int IncrementAndGetPurchaseCount();
    int GetPurchaseCount() const;

    AnalyticsParams BuildCommonParams(const std::string& eventId, const std::string& productId,
                                      const std::string& productName, const std::string& currency, double price,
                                      int amount, int purchaseCount) const;

private:
    std::shared_ptr<IAnalyticsService> _analytics;
    std::function<int64_t()> _currentGold;
    Engine::Preferences* _preferences;
    const Engine::DeviceInfo* _device;
};

// The device's language by its English name ("German"), as the engine reports a system language;
// "Unknown" for a language it has no name for, empty without one.
std::string SystemLanguageName();

}  // namespace ZAV::ThirdParty
