/*
 * Separates infinite matches from level matches, with fixed integer values.
 */
#pragma once

#include <cstdint>

namespace ZAV::Runtime::Core {

enum class EGameMode : int32_t {
    Infinite = 0,
    Level = 1,
};

}  // namespace ZAV::Runtime::Core
