/*
 * Carries a reroll request to a listener as a bare signal.
 */
#pragma once

#include "events/IEventHandler.h"

namespace ZAV::Runtime::Core {

class IRerollRequestedHandler : public virtual IEventHandler {
public:
    virtual void OnRerollRequested() = 0;
};

}  // namespace ZAV::Runtime::Core
