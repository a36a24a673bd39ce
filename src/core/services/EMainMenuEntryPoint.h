#pragma once

#include <cstdint>

namespace ZAV::Runtime::Core {

// The main-menu control that started a match.
enum class EMainMenuEntryPoint : int32_t {
    PlayButton = 0,
    LevelButton = 1,
};

}  // namespace ZAV::Runtime::Core
