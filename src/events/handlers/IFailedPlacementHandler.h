/*
 * Signals a failed placement to a listener, without a position or reason.
 */
#pragma once

#include "events/IEventHandler.h"

namespace ZAV::Runtime::Core {

class IFailedPlacementHandler : public virtual IEventHandler {
public:
    virtual void OnFailedPlacement() = 0;
};

}  // namespace ZAV::Runtime::Core
