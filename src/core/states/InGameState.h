#pragma once

#include "core/states/BaseState.h"

namespace ZAV::Runtime::Core {

// Drives a match; entered when the in-game scene has been built or a new match starts.
class InGameState : public BaseState {};

}  // namespace ZAV::Runtime::Core
