/*
 * Turns dependency statuses into names and back by scanning one shared table, so the two
 * directions cannot disagree. Parsing is exact and case-sensitive.
 */
#include "engine/outside/DependencyStatus.h"

#include <array>
#include <utility>

namespace Engine {

namespace {
// The count must match the rows: a spare element would be zero-filled, leaving a null name for
// ParseDependencyStatus to compare.
constexpr std::array<std::pair<DependencyStatus, const char*>, 8> NAMES{{
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdateRequired, "UnavailableUpdateRequired"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
}};
}  // namespace

const char* ToString(DependencyStatus status) {
    for (const auto& [value, name] : NAMES) {
        if (value == status) return name;
    }
    // Reached only by a value without a row, such as a newly added status.
    return "UnavailableOther";
}

std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name) {
    for (const auto& [value, text] : NAMES) {
        if (name == text) return value;
    }
    return std::nullopt;
}

}  // namespace Engine
