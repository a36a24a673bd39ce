#pragma once
// The resources loaded once at start and held for the life of the app.

#include "scenes/ResourceId.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <vector>

namespace ZAV::Runtime::Services {

class GlobalResourceProfile {
public:
    struct ResourceEntry {
        Services::ResourceId ResourceId;
        bool Prewarm = false;
    };

    GlobalResourceProfile() = default;
    explicit GlobalResourceProfile(std::optional<std::vector<ResourceEntry>> resources)
        : _resources(std::move(resources)) {}

    // {"_resources": [{"ResourceId": "...", "Prewarm": true}]}; throws std::runtime_error naming the field.
    static std::shared_ptr<GlobalResourceProfile> FromJson(const nlohmann::json& json);

    // Absent when the author left the list unset.
    const std::optional<std::vector<ResourceEntry>>& Resources() const { return _resources; }

private:
    std::optional<std::vector<ResourceEntry>> _resources = std::vector<ResourceEntry>{};
};

}  // namespace ZAV::Runtime::Services
