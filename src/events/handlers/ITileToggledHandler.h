/*
 * Tells a listener the index of a toggled tile, but not its new state.
 */
#pragma once

#include "events/IEventHandler.h"

#include <cstdint>

namespace ZAV::Runtime::Core {

class ITileToggledHandler : public virtual IEventHandler {
public:
    virtual void OnTileToggled(int32_t tileIndex) = 0;
};

}  // namespace ZAV::Runtime::Core
