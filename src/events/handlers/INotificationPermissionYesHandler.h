/*
 * Lets a listener react to a "yes" on notification permission, without arguments.
 */
#pragma once

#include "events/IEventHandler.h"

namespace ZAV::Runtime::Core {

class INotificationPermissionYesHandler : public virtual IEventHandler {
public:
    virtual void OnNotificationPermissionYes() = 0;
};

}  // namespace ZAV::Runtime::Core
