#pragma once

#include "ui/elements/IUIElement.h"

namespace ZAV::Runtime::Services {

// An element over the screen with a dimmed backdrop.
class IOverlay : public virtual IUIElement {};

}  // namespace ZAV::Runtime::Services
