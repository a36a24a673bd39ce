#pragma once

#include "core/states/BaseState.h"

namespace ZAV::Runtime::Core {

// Entered when the main-menu scene has been built.
class MainMenuState : public BaseState {};

}  // namespace ZAV::Runtime::Core
