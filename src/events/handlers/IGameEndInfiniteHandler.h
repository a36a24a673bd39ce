/*
 * Delivers the closing figures of an infinite game in one call, so a listener need not gather
 * score, moves or gold itself.
 */
#pragma once

#include "events/IEventHandler.h"

#include <cstdint>

namespace ZAV::Runtime::Core {

class IGameEndInfiniteHandler : public virtual IEventHandler {
public:
    virtual void OnGameEndInfinite(int32_t score, float durationTime, float boardFillPercentage, int32_t movesNum,
                                   int32_t reviveCount, int32_t currentGold, bool highScoreBeaten) = 0;
};

}  // namespace ZAV::Runtime::Core
