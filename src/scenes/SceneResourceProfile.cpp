/*
 * Turns authored JSON rows into a table from scene id to resource list. FromJson builds the table
 * at once through OnEnable, while a directly constructed profile gets it on the first GetResources
 * call.
 */
#include "scenes/SceneResourceProfile.h"

#include "scenes/ResourceProfileJson.h"

namespace ZAV::Runtime::Services {

std::shared_ptr<SceneResourceProfile> SceneResourceProfile::FromJson(const nlohmann::json& json) {
    const std::string owner = "SceneResourceProfile";
    std::vector<std::shared_ptr<SceneEntry>> entries;
    if (const auto* list = ResourceProfileJson::List(json, "_entries", owner)) {
        for (const auto& row : *list) {
            if (row.is_null()) {
                // The empty row keeps its place in the list, and BuildLookup skips it.
                entries.push_back(nullptr);
                continue;
            }
            if (!row.is_object()) throw std::runtime_error(owner + ": a row must be an object");
            auto entry = std::make_shared<SceneEntry>();
            auto id = row.find("SceneId");
            // The value is cast to the enum below, so anything outside it has to stop here. The
            // type is tested before the value is read: 1 passes, while 1.0 and "1" throw.
            if (id == row.end() || !id->is_number_integer() || id->get<int>() < 0 || id->get<int>() > 2)
                throw std::runtime_error(owner + ": SceneId must be 0, 1 or 2");
            entry->SceneId = static_cast<ESceneId>(id->get<int>());
            if (const auto* resources = ResourceProfileJson::List(row, "Resources", owner)) {
                entry->Resources.emplace();
                for (const auto& item : *resources)
                    entry->Resources->push_back(
                        {Services::ResourceId(ResourceProfileJson::Text(item, "ResourceId", owner).value_or("")),
                         ResourceProfileJson::Flag(item, "Prewarm", owner)});
            } else {
                // SceneEntry starts with an empty list, so absence has to be set explicitly.
                entry->Resources.reset();
            }
            entries.push_back(std::move(entry));
        }
    }
    auto profile = std::make_shared<SceneResourceProfile>(std::move(entries));
    profile->OnEnable();
    return profile;
}

void SceneResourceProfile::BuildLookup() {
    _lookup.clear();
    for (const auto& row : _entries) {
        if (!row) continue;
        // A later row replaces an earlier one without merging: rows of two and one resources for
        // the same scene leave one.
        _lookup[row->SceneId] = row->Resources ? *row->Resources : std::vector<ResourceEntry>{};
    }
    _initialized = true;
}

// The reference points into the table or to a shared empty list. Rebuilding the table clears it,
// so do not keep the reference across OnEnable.
const std::vector<SceneResourceProfile::ResourceEntry>& SceneResourceProfile::GetResources(ESceneId sceneId) {
    static const std::vector<ResourceEntry> empty;
    if (!_initialized) BuildLookup();
    auto it = _lookup.find(sceneId);
    return it == _lookup.end() ? empty : it->second;
}

}  // namespace ZAV::Runtime::Services
