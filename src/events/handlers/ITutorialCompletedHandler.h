/*
 * Signals to a listener that the tutorial was completed, with no arguments.
 */
#pragma once

#include "events/IEventHandler.h"

namespace ZAV::Runtime::Core {

class ITutorialCompletedHandler : public virtual IEventHandler {
public:
    virtual void OnTutorialCompleted() = 0;
};

}  // namespace ZAV::Runtime::Core
