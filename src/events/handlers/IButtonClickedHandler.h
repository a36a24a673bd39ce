/*
 * Tells a listener which button was clicked and on which screen, both as strings.
 */
#pragma once

#include "events/IEventHandler.h"

#include <string>

namespace ZAV::Runtime::Core {

class IButtonClickedHandler : public virtual IEventHandler {
public:
    virtual void OnButtonClicked(const std::string& buttonName, const std::string& screenName) = 0;
};

}  // namespace ZAV::Runtime::Core
