#pragma once
// Per scene, the resources loaded before the scene is entered and released after it is left.

#include "scenes/ESceneId.h"
#include "scenes/ResourceId.h"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace ZAV::Runtime::Services {

class SceneResourceProfile {
public:
    struct ResourceEntry {
        Services::ResourceId ResourceId;
        bool Prewarm = false;
    };
    struct SceneEntry {
        ESceneId SceneId = ESceneId::LOADING;
        // Absent when the author left it unset.
        std::optional<std::vector<ResourceEntry>> Resources = std::vector<ResourceEntry>{};
    };

    SceneResourceProfile() = default;
    // Null rows stand for rows the author left empty.
    explicit SceneResourceProfile(std::vector<std::shared_ptr<SceneEntry>> entries) : _entries(std::move(entries)) {}

    // {"_entries": [{"SceneId": 1, "Resources": [{"ResourceId": "...", "Prewarm": false}]}]}; throws
    // std::runtime_error naming the field.
    static std::shared_ptr<SceneResourceProfile> FromJson(const nlohmann::json& json);

    void OnEnable() { BuildLookup(); }
    // The scene's entries in authored order; empty for a scene without a row. The last row of a scene
    // wins.
    const std::vector<ResourceEntry>& GetResources(ESceneId sceneId);

private:
    void BuildLookup();

    std::vector<std::shared_ptr<SceneEntry>> _entries;
    std::map<ESceneId, std::vector<ResourceEntry>> _lookup;
    bool _initialized = false;
};

}  // namespace ZAV::Runtime::Services
