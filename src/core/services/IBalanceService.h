#pragma once

#include <cstdint>
#include <string>

namespace ZAV::Runtime::Services {

// The player's gold.
class IBalanceService {
public:
    virtual ~IBalanceService() = default;

    virtual int64_t GetBalance() const = 0;
    // Spends only when the whole amount is there; a refusal for lack of gold is silent, the caller decides
    // what to show.
    virtual bool TrySpend(int64_t amount, const std::string& itemName = "unknown") = 0;
    virtual void Add(int64_t amount, const std::string& itemName = "unknown") = 0;
    virtual void PublishBalanceUpdated() = 0;
};

}  // namespace ZAV::Runtime::Services
