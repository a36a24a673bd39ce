#pragma once
// The one owner of purchase rewards: grants the reward of an order and makes it safe before the store
// is told to forget the order. The purchaser confirms an order only on Granted or AlreadyGranted, so a
// reward that could not be made safe leaves its order pending for the next start, where the save tells
// whether it was kept after all.

#include "engine/async/Task.h"

#include <string>

namespace ZAV::ThirdParty {

enum class EPurchaseFulfilment {
    Granted,         // granted now and kept: report it and confirm the order
    GrantedNotKept,  // granted now but its save failed: report it and leave the order pending
    AlreadyGranted,  // granted before (the same order delivered again): only confirm it
    NotGranted,      // nothing granted: leave the order pending
};

class IPurchaseFulfiller {
public:
    virtual ~IPurchaseFulfiller() = default;
    virtual Engine::Task<EPurchaseFulfilment> FulfilAsync(const std::string& orderId, const std::string& productId) = 0;
    // The store has forgotten the order; it will not be delivered again.
    virtual void OnOrderConfirmed(const std::string& orderId) = 0;
};

}  // namespace ZAV::ThirdParty
