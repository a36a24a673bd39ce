#pragma once

#include "ui/elements/BaseElement.h"
#include "ui/elements/IScreen.h"

namespace ZAV::Runtime::Services {

// A full screen; the UI system keeps one current at a time.
class BaseScreen : public BaseElement, public virtual IScreen {};

}  // namespace ZAV::Runtime::Services
