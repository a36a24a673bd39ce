#pragma once
// A dialog over the screen with a dimmed backdrop that catches taps and does nothing with them; closed
// by its own buttons. Its panel shrinks first when it punches.

#include "engine/render/Color.h"
#include "ui/elements/BackdropElement.h"
#include "ui/elements/IPopup.h"

namespace ZAV::Runtime::Services {

class BasePopup : public BackdropElement, public virtual IPopup {
public:
    BasePopup() : BackdropElement(-1.f) {}

    // Starts the popup's own instant hide; the UI system is not told.
    void Close() override;

    Engine::Color TransparentColor() const { return BackdropColor(); }
};

}  // namespace ZAV::Runtime::Services
