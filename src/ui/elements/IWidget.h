#pragma once

#include "ui/elements/IUIElement.h"

namespace ZAV::Runtime::Services {

// A part of a screen, overlay or popup.
class IWidget : public virtual IUIElement {};

}  // namespace ZAV::Runtime::Services
