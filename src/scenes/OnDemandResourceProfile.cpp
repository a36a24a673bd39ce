/*
 * Builds a profile from rows of JSON and answers lookups by row id through a map derived from
 * _elements.
 */
#include "scenes/OnDemandResourceProfile.h"

#include "scenes/ResourceProfileJson.h"

namespace ZAV::Runtime::Services {

std::shared_ptr<OnDemandResourceProfile> OnDemandResourceProfile::FromJson(const nlohmann::json& json) {
    const std::string owner = "OnDemandResourceProfile";
    std::vector<Entry> rows;
    if (const auto* list = ResourceProfileJson::List(json, "_elements", owner)) {
        for (const auto& row : *list)
            rows.emplace_back(ResourceProfileJson::Text(row, "_id", owner),
                              ResourceId(ResourceProfileJson::Text(row, "_templateId", owner).value_or("")));
    }
    auto profile = std::make_shared<OnDemandResourceProfile>(std::move(rows));
    profile->OnEnable();
    return profile;
}

void OnDemandResourceProfile::BuildLookup() {
    _lookup.clear();
    for (const auto& row : _elements) {
        // Rows without an id stay in _elements but cannot be found through TryGet.
        if (!row.Id() || row.Id()->empty()) continue;
        // With duplicate ids the last row replaces the earlier ones.
        _lookup.insert_or_assign(*row.Id(), row);
    }
    _initialized = true;
}

bool OnDemandResourceProfile::TryGet(const std::optional<std::string>& id, Entry& entry) {
    // Covers a profile whose map was not built yet. On failure entry is left as the caller passed
    // it.
    if (!_initialized) BuildLookup();
    if (!id) return false;
    auto it = _lookup.find(*id);
    if (it == _lookup.end()) return false;
    entry = it->second;
    return true;
}

}  // namespace ZAV::Runtime::Services
