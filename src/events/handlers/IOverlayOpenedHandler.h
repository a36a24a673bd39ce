/*
 * Tells a listener which overlay opened; the screen name comes first, then the overlay name.
 */
#pragma once

#include "events/IEventHandler.h"

#include <string>

namespace ZAV::Runtime::Core {

class IOverlayOpenedHandler : public virtual IEventHandler {
public:
    virtual void OnOverlayOpened(const std::string& screenName, const std::string& overlayName) = 0;
};

}  // namespace ZAV::Runtime::Core
