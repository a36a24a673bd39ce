#pragma once

#include "ui/elements/BaseElement.h"
#include "ui/elements/IWidget.h"

namespace ZAV::Runtime::Services {

// A part of a screen, overlay or popup.
class BaseWidget : public BaseElement, public virtual IWidget {};

}  // namespace ZAV::Runtime::Services
