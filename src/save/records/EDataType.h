#pragma once

#include <cstdint>

namespace ZAV::SaveSystem {

// Field types of the editor-side record descriptions.
enum class EDataType : int32_t {
    INT = 0,
    STRING = 1,
    FLOAT = 2,
    BOOL = 3,
    DOUBLE = 4,
    LONG = 5,
    CUSTOM = 6,
    LIST = 7,
};

}  // namespace ZAV::SaveSystem
