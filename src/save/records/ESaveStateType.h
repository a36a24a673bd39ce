#pragma once

#include <cstdint>

namespace ZAV::SaveSystem {

// Whether the in-game record holds a match waiting to be resumed.
enum class ESaveStateType : int32_t {
    Default = 0,
    Paused = 1,
};

}  // namespace ZAV::SaveSystem
