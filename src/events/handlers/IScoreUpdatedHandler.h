/*
 * Passes a listener the score as one integer, without the previous value.
 */
#pragma once

#include "events/IEventHandler.h"

#include <cstdint>

namespace ZAV::Runtime::Core {

class IScoreUpdatedHandler : public virtual IEventHandler {
public:
    virtual void OnScoreUpdated(int32_t score) = 0;
};

}  // namespace ZAV::Runtime::Core
