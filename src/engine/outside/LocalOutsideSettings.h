#pragma once
// How the local stand-ins of the outside analytics and crash-report services behave: read from the
// asset "config/LocalOutsideServices.json"; tests set the fields directly.

#include "engine/outside/DependencyStatus.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace Engine {

struct LocalOutsideSettings {
    static constexpr std::string_view ASSET_PATH = "config/LocalOutsideServices.json";

    // How long the dependency check takes (unscaled seconds), and what it answers.
    double DependencyCheckSeconds = 0.25;
    Engine::DependencyStatus DependencyAnswer = DependencyStatus::Available;
    uint64_t EventsFileMaxBytes = 1024 * 1024;
    uint64_t CrashReportFileMaxBytes = 256 * 1024;

    // A field of the wrong kind, an unknown status name or a cap below 1 KiB throws std::runtime_error
    // naming the file and the field; an absent field keeps its default.
    static LocalOutsideSettings Parse(std::string_view jsonText, std::string_view source);
    // The defaults when the file does not exist.
    static LocalOutsideSettings Load(const std::filesystem::path& file);
};

}  // namespace Engine
