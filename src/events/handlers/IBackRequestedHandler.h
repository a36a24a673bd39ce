/*
 * Lets a listener react to a back request, which carries no data.
 */
#pragma once

#include "events/IEventHandler.h"

namespace ZAV::Runtime::Core {

class IBackRequestedHandler : public virtual IEventHandler {
public:
    virtual void OnBackRequested() = 0;
};

}  // namespace ZAV::Runtime::Core
