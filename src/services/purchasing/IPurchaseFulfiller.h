#pragma once
// The one owner of purchase rewards: grants the reward of an order and makes it safe before the store
// is told to forget the order. The purchaser confirms an order only on Granted or AlreadyGranted, so a
// reward that could not be made safe leaves its order pending for the next start, where the save tells
// whether it was kept after all.

#include "engine/async/Task.h"

#include <string>
#include <vector>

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
    // The orders the store still holds, fetched at start. A granted order not among them has been
    // forgotten by the store for good and will never be delivered again. (A confirmation is no proof of
    // that: it may not have reached the store's disk when the game ended.)
    virtual void OnPendingOrdersFetched(const std::vector<std::string>& pendingOrderIds) = 0;
};

}  // namespace ZAV::ThirdParty
