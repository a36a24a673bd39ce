/*
 * Tells a listener the name of the screen that has opened.
 */
#pragma once

#include "events/IEventHandler.h"

#include <string>

namespace ZAV::Runtime::Core {

class IScreenOpenedHandler : public virtual IEventHandler {
public:
    virtual void OnScreenOpened(const std::string& screenName) = 0;
};

}  // namespace ZAV::Runtime::Core
