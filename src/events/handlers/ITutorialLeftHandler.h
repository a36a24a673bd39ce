/*
 * Signals to a listener that the tutorial was left, with no arguments.
 */
#pragma once

#include "events/IEventHandler.h"

namespace ZAV::Runtime::Core {

class ITutorialLeftHandler : public virtual IEventHandler {
public:
    virtual void OnTutorialLeft() = 0;
};

}  // namespace ZAV::Runtime::Core
