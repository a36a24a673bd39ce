/*
 * Reports a changed setting by name, with its old and new values both as strings whatever the
 * setting's type.
 */
#pragma once

#include "events/IEventHandler.h"

#include <string>

namespace ZAV::Runtime::Core {

class ISettingsChangedHandler : public virtual IEventHandler {
public:
    virtual void OnSettingsChanged(const std::string& settingName, const std::string& oldValue,
                                   const std::string& newValue) = 0;
};

}  // namespace ZAV::Runtime::Core
