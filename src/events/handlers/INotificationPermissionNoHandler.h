/*
 * Lets a listener react to a "no" on notification permission, without arguments.
 */
#pragma once

#include "events/IEventHandler.h"

namespace ZAV::Runtime::Core {

class INotificationPermissionNoHandler : public virtual IEventHandler {
public:
    virtual void OnNotificationPermissionNo() = 0;
};

}  // namespace ZAV::Runtime::Core
