#pragma once
// Sends the player to the shop over the calling element and brings the element back once the shop is
// hidden again.

#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"

#include <functional>

namespace ZAV::Runtime::Services {

class BaseElement;
class IUISystem;

class ShopTransactionUtility {
public:
    ShopTransactionUtility() = delete;

    // The caller may be none; without a condition the caller is always shown again. A cancelled token ends
    // the wait for the shop, and the caller stays hidden.
    static Engine::Task<> ExecuteShopTransactionAsync(IUISystem* uiSystem, BaseElement* callerElement,
                                                      std::function<bool()> shouldShowCallerCondition = {},
                                                      Engine::CancellationToken cancellationToken = {});
};

}  // namespace ZAV::Runtime::Services
