#pragma once
// A configuration asset as loaded: its key and parsed JSON. Turning it into a typed struct is the
// owner's business.

#include "engine/assets/AssetType.h"

#include <nlohmann/json.hpp>
#include <string>

namespace Engine {

struct JsonAsset {
    static constexpr AssetType ASSET_TYPE = AssetType::Json;

    std::string name;
    nlohmann::json data;
};

}  // namespace Engine
