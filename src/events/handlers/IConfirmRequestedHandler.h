/*
 * Lets a listener react to a confirm request that brings no arguments.
 */
#pragma once

#include "events/IEventHandler.h"

namespace ZAV::Runtime::Core {

class IConfirmRequestedHandler : public virtual IEventHandler {
public:
    virtual void OnConfirmRequested() = 0;
};

}  // namespace ZAV::Runtime::Core
