/*
 * Closing a popup only forwards to the hide inherited from its base.
 */
#include "ui/elements/BasePopup.h"

namespace ZAV::Runtime::Services {

void BasePopup::Close() {
    HideByItself();
}

}  // namespace ZAV::Runtime::Services
