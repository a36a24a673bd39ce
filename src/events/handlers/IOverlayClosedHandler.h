/*
 * Tells a listener which overlay closed; the screen name comes first, then the overlay name.
 */
#pragma once

#include "events/IEventHandler.h"

#include <string>

namespace ZAV::Runtime::Core {

class IOverlayClosedHandler : public virtual IEventHandler {
public:
    virtual void OnOverlayClosed(const std::string& screenName, const std::string& overlayName) = 0;
};

}  // namespace ZAV::Runtime::Core
