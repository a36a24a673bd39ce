#pragma once
// The player's answer at the local store's checkout, where a real store would show its own payment
// sheet. The game answers with a dialog of its own; tests answer from a script. Main thread.

#include "engine/async/Task.h"

#include <string>

namespace Engine {

enum class CheckoutDecision {
    Buy,      // the order is approved and awaits confirmation
    Cancel,   // the player backed out: the order fails as cancelled
    Decline,  // the payment was refused: the order fails as declined
};

struct CheckoutRequest {
    std::string ProductId;
    std::string PriceText;
    std::string CurrencyCode;
};

class ICheckoutDecider {
public:
    virtual ~ICheckoutDecider() = default;
    // A failure or cancellation of the task counts as Cancel.
    virtual Task<CheckoutDecision> DecideAsync(const CheckoutRequest& request) = 0;
};

}  // namespace Engine
