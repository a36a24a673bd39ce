/*
 * A pure interface; virtual inheritance leaves one shared IEventHandler in a class implementing
 * several handlers.
 */
#pragma once

#include "core/events/IEventHandler.h"

namespace ZAV::Runtime::Core {

class INotificationPermissionYesHandler : public virtual IEventHandler {
public:
    virtual void OnNotificationPermissionYes() = 0;
};

}  // namespace ZAV::Runtime::Core
