#pragma once

#include "ui/elements/IUIElement.h"

namespace ZAV::Runtime::Services {

// A full screen; one is current at a time.
class IScreen : public virtual IUIElement {};

}  // namespace ZAV::Runtime::Services
