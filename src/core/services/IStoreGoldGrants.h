#pragma once
// Gold bought in the store, as the shop pages see it. The gold of an order is added by one owner that
// lives as long as the game, exactly once, whether or not any page exists; a page only shows it.

#include "engine/core/Event.h"

#include <cstdint>
#include <string>

namespace ZAV::Runtime::Services {

struct StoreGoldGrant {
    std::string OrderId;
    std::string ProductId;
    int64_t Amount = 0;
};

class IStoreGoldGrants {
public:
    virtual ~IStoreGoldGrants() = default;
    // Raised once per granted order with gold, right before the gold is added to the balance: a page
    // holds its shown balance here (BeginBalanceAnimation) and flies the coins up to the new one.
    // Nothing a handler does changes the grant.
    virtual Engine::Event<const StoreGoldGrant&>& GoldGranting() = 0;
};

}  // namespace ZAV::Runtime::Services
