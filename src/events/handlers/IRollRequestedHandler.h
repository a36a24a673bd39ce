/*
 * Carries a roll request to a listener as a bare signal.
 */
#pragma once

#include "events/IEventHandler.h"

namespace ZAV::Runtime::Core {

class IRollRequestedHandler : public virtual IEventHandler {
public:
    virtual void OnRollRequested() = 0;
};

}  // namespace ZAV::Runtime::Core
