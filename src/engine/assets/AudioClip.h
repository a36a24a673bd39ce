#pragma once
// A sound as loaded from the catalogue: the encoded file bytes (WAV or OGG), decoded by the audio
// backend when it is first played.

#include "engine/assets/AssetType.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

struct AudioClip {
    static constexpr AssetType ASSET_TYPE = AssetType::AudioClip;

    std::string name;
    std::vector<uint8_t> bytes;
};

}  // namespace Engine
