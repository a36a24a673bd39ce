#pragma once
// Authored scene sources for scenes that are not in the engine's build list.

#include "engine/assets/AssetReference.h"
#include "scenes/ESceneId.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ZAV::Runtime::Services {

class KeyedSceneConfig {
public:
    struct SceneEntry {
        ESceneId SceneId = ESceneId::LOADING;
        // May be unset (null) or hold a GUID that is not valid.
        std::shared_ptr<Engine::AssetReference> SceneReference;
        std::string AddressOverride;
    };

    // {"_entries": [{"SceneId": 1, "SceneReference": "<guid>", "AddressOverride": "..."}]}. Throws
    // std::runtime_error naming the field for a malformed document.
    static std::shared_ptr<KeyedSceneConfig> FromJson(const nlohmann::json& json);

    // Null rows stand for entries the author left empty.
    std::optional<std::vector<std::shared_ptr<SceneEntry>>> _entries = std::vector<std::shared_ptr<SceneEntry>>{};

    const std::optional<std::vector<std::shared_ptr<SceneEntry>>>& Entries() const { return _entries; }
    bool TryGet(ESceneId sceneId, std::shared_ptr<SceneEntry>& entry) const;
};

}  // namespace ZAV::Runtime::Services
