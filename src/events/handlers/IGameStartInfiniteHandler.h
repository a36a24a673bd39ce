/*
 * Announces the start of an infinite game along with the gold and high score at that point.
 */
#pragma once

#include "events/IEventHandler.h"

#include <cstdint>

namespace ZAV::Runtime::Core {

class IGameStartInfiniteHandler : public virtual IEventHandler {
public:
    virtual void OnGameStartInfinite(int32_t currentGold, int32_t currentHighScore) = 0;
};

}  // namespace ZAV::Runtime::Core
