/*
 * Builds the profile of app-wide resources from parsed JSON, turning each row of the list into an
 * entry.
 */
#include "scenes/GlobalResourceProfile.h"

#include "scenes/ResourceProfileJson.h"

namespace ZAV::Runtime::Services {

std::shared_ptr<GlobalResourceProfile> GlobalResourceProfile::FromJson(const nlohmann::json& json) {
    const std::string owner = "GlobalResourceProfile";
    const auto* list = ResourceProfileJson::List(json, "_resources", owner);
    // Passing nullopt keeps an unset list distinct from an empty one, which default construction
    // gives.
    if (!list) return std::make_shared<GlobalResourceProfile>(std::nullopt);
    std::vector<ResourceEntry> rows;
    for (const auto& row : *list) {
        // A row with no id text still becomes an entry, with an empty id.
        rows.push_back({Services::ResourceId(ResourceProfileJson::Text(row, "ResourceId", owner).value_or("")),
                        ResourceProfileJson::Flag(row, "Prewarm", owner)});
    }
    return std::make_shared<GlobalResourceProfile>(std::move(rows));
}

}  // namespace ZAV::Runtime::Services
