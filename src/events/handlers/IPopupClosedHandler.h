/*
 * Tells a listener which popup closed; the screen name comes first, then the popup name.
 */
#pragma once

#include "events/IEventHandler.h"

#include <string>

namespace ZAV::Runtime::Core {

class IPopupClosedHandler : public virtual IEventHandler {
public:
    virtual void OnPopupClosed(const std::string& screenName, const std::string& popupName) = 0;
};

}  // namespace ZAV::Runtime::Core
