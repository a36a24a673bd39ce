/*
 * Passes listeners a balance as a signed 64-bit number, with no previous value.
 */
#pragma once

#include "events/IEventHandler.h"

#include <cstdint>

namespace ZAV::Runtime::Core {

class IBalanceUpdatedHandler : public virtual IEventHandler {
public:
    virtual void OnBalanceUpdated(int64_t balance) = 0;
};

}  // namespace ZAV::Runtime::Core
