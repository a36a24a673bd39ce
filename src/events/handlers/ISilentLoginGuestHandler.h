/*
 * Signals a silent guest login to a listener, with no account data.
 */
#pragma once

#include "events/IEventHandler.h"

namespace ZAV::Runtime::Core {

class ISilentLoginGuestHandler : public virtual IEventHandler {
public:
    virtual void OnSilentLoginGuest() = 0;
};

}  // namespace ZAV::Runtime::Core
