/*
 * Reads scene entries from JSON and finds the one for a scene id; FromJson fills _entries and
 * TryGet searches it in order.
 */
#include "scenes/KeyedSceneConfig.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace ZAV::Runtime::Services {

std::shared_ptr<KeyedSceneConfig> KeyedSceneConfig::FromJson(const nlohmann::json& json) {
    auto config = std::make_shared<KeyedSceneConfig>();
    if (!json.is_object()) throw std::runtime_error("KeyedSceneConfig: the document must be an object");
    auto entries = json.find("_entries");
    // A missing list is valid and gives an empty config, while a list of the wrong kind throws.
    if (entries == json.end()) return config;
    if (!entries->is_array()) throw std::runtime_error("KeyedSceneConfig: _entries must be a list");
    for (const auto& row : *entries) {
        if (row.is_null()) {
            // The null row keeps its place, so entries have the same positions as in the document;
            // TryGet skips it.
            config->_entries->push_back(nullptr);
            continue;
        }
        if (!row.is_object()) throw std::runtime_error("KeyedSceneConfig: an entry must be an object");
        auto entry = std::make_shared<SceneEntry>();
        auto id = row.find("SceneId");
        // The range is tested before the cast to ESceneId: 2 passes, while 3, -1 and 1.5 throw.
        if (id == row.end() || !id->is_number_integer() || id->get<int>() < 0 || id->get<int>() > 2)
            throw std::runtime_error("KeyedSceneConfig: SceneId must be 0, 1 or 2");
        entry->SceneId = static_cast<ESceneId>(id->get<int>());
        if (auto ref = row.find("SceneReference"); ref != row.end() && !ref->is_null()) {
            if (!ref->is_string()) throw std::runtime_error("KeyedSceneConfig: SceneReference must be text");
            entry->SceneReference = std::make_shared<Engine::AssetReference>(ref->get<std::string>());
        }
        if (auto over = row.find("AddressOverride"); over != row.end() && !over->is_null()) {
            if (!over->is_string()) throw std::runtime_error("KeyedSceneConfig: AddressOverride must be text");
            entry->AddressOverride = over->get<std::string>();
        }
        config->_entries->push_back(std::move(entry));
    }
    return config;
}

bool KeyedSceneConfig::TryGet(ESceneId sceneId, std::shared_ptr<SceneEntry>& entry) const {
    if (_entries) {
        for (const auto& row : *_entries) {
            // With duplicate ids the first row wins. The caller shares ownership of the row, so
            // changes to it show in the config.
            if (row && row->SceneId == sceneId) {
                entry = row;
                return true;
            }
        }
    }
    entry = nullptr;
    return false;
}

}  // namespace ZAV::Runtime::Services
