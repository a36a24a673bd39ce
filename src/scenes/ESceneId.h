#pragma once

#include <cstdint>

namespace ZAV::Runtime::Services {

// The game's three scenes.
enum class ESceneId : int32_t {
    LOADING = 0,
    MAIN_MENU = 1,
    IN_GAME = 2,
};

}  // namespace ZAV::Runtime::Services
