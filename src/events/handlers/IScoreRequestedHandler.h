/*
 * Carries a score request to a listener as a bare signal.
 */
#pragma once

#include "events/IEventHandler.h"

namespace ZAV::Runtime::Core {

class IScoreRequestedHandler : public virtual IEventHandler {
public:
    virtual void OnScoreRequested() = 0;
};

}  // namespace ZAV::Runtime::Core
