#pragma once

#include "ui/elements/IUIElement.h"

namespace ZAV::Runtime::Services {

// A dialog over the screen, closed by its own buttons.
class IPopup : public virtual IUIElement {
public:
    // Hides the popup by itself, without telling the UI system.
    virtual void Close() = 0;
};

}  // namespace ZAV::Runtime::Services
