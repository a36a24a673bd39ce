#pragma once

#include <cstdint>
#include <string>

namespace ZAV::Runtime::Core {

// One dice face. Pictures are named by their asset key.
struct DiceInfo {
    // Picture of the face in the dice page.
    std::string MenuImage;
    // Skin of the dice in a match.
    std::string DiceTexture;
    // Gold; 0 or less means free.
    int64_t Price = 0;

    bool operator==(const DiceInfo&) const = default;
};

}  // namespace ZAV::Runtime::Core
