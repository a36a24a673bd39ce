#pragma once
// The leave-match confirmation ("quit").

#include "ui/elements/IPopup.h"

#include <functional>

namespace ZAV::Runtime::Core {

class IQuitGameConfirmationPopup : public virtual Services::IPopup {
public:
    // Run once, when the player confirms; cancelling drops it.
    virtual void SetConfirmAction(std::function<void()> confirmAction) = 0;
};

}  // namespace ZAV::Runtime::Core
