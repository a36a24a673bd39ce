#pragma once
// What the outside analytics service's dependency check answers.

#include <optional>
#include <string_view>

namespace Engine {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};

const char* ToString(DependencyStatus status);
// The status of that exact name, or none.
std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name);

}  // namespace Engine
