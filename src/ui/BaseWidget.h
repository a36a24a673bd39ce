#pragma once

#include "ui/BaseElement.h"
#include "ui/IWidget.h"

namespace ZAV::Runtime::Services {

// A part of a screen, overlay or popup.
class BaseWidget : public BaseElement, public virtual IWidget {};

}  // namespace ZAV::Runtime::Services
