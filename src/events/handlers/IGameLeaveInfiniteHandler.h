/*
 * Reports leaving an infinite game, with the score, time and moves so far and the reason as a
 * string.
 */
#pragma once

#include "events/IEventHandler.h"

#include <cstdint>
#include <string>

namespace ZAV::Runtime::Core {

class IGameLeaveInfiniteHandler : public virtual IEventHandler {
public:
    virtual void OnGameLeaveInfinite(int32_t score, float durationTime, int32_t movesNum,
                                     const std::string& leaveReason) = 0;
};

}  // namespace ZAV::Runtime::Core
