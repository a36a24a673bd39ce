/*
 * Hands a listener both dice values of a completed roll, as two separate integers.
 */
#pragma once

#include "events/IEventHandler.h"

#include <cstdint>

namespace ZAV::Runtime::Core {

class IDiceRollCompletedHandler : public virtual IEventHandler {
public:
    virtual void OnDiceRollCompleted(int32_t dice1, int32_t dice2) = 0;
};

}  // namespace ZAV::Runtime::Core
