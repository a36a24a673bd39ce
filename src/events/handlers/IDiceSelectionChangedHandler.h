/*
 * Gives a listener the selected index after a dice selection change, without the old one.
 */
#pragma once

#include "events/IEventHandler.h"

#include <cstdint>

namespace ZAV::Runtime::Core {

class IDiceSelectionChangedHandler : public virtual IEventHandler {
public:
    virtual void OnDiceSelectionChanged(int32_t selectedIndex) = 0;
};

}  // namespace ZAV::Runtime::Core
