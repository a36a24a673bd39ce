#pragma once

#include "core/states/BaseState.h"

namespace ZAV::Runtime::Core {

// Closes a finished match.
class EndGameState : public BaseState {};

}  // namespace ZAV::Runtime::Core
