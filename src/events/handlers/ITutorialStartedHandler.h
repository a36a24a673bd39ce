/*
 * Signals to a listener that the tutorial has started, with no arguments.
 */
#pragma once

#include "events/IEventHandler.h"

namespace ZAV::Runtime::Core {

class ITutorialStartedHandler : public virtual IEventHandler {
public:
    virtual void OnTutorialStarted() = 0;
};

}  // namespace ZAV::Runtime::Core
