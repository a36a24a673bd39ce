#pragma once
// What the purchaser reports about each purchase, and the receiver of those reports.

#include <string>

namespace ZAV::ThirdParty {

struct PurchaseSuccessEvent {
    std::string ProductId;
    std::string ProductName;
    // The store's ISO currency code.
    std::string Currency;
    // The store's localized price as a number.
    double Price = 0.0;
    int Amount = 0;
    std::string EventId;
};

struct PurchaseFailEvent {
    std::string ProductId;
    std::string ProductName;
    std::string Currency;
    double Price = 0.0;
    std::string Reason;
    std::string EventId;
};

class IPurchaseEventBus {
public:
    virtual ~IPurchaseEventBus() = default;
    virtual void OnPurchaseSuccess(const PurchaseSuccessEvent& data) = 0;
    virtual void OnPurchaseFail(const PurchaseFailEvent& data) = 0;
};

}  // namespace ZAV::ThirdParty
