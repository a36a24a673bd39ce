#pragma once

#include <cstdint>

namespace ZAV::Runtime::Services {

// What the scene navigator is doing.
enum class ESceneState : int32_t {
    Idle = 0,
    Loading = 1,
    Loaded = 2,
};

}  // namespace ZAV::Runtime::Services
