/*
 * Builds the settings from a JSON file by starting with the defaults and overwriting the fields
 * that are present. Load reads the text and hands it to Parse, which checks each value before
 * storing it and throws at the first bad one, so a caller gets complete settings or none. Unknown
 * fields are ignored.
 */
#include "engine/outside/LocalOutsideSettings.h"

#include "engine/device/FileSystem.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

namespace Engine {

namespace {
[[noreturn]] void Fail(std::string_view source, std::string_view field, std::string_view problem) {
    throw std::runtime_error(fmt::format("{}: {} {}", source, field, problem));
}

// A null counts as absent and gives the fallback. 1024 is accepted and 1023 throws.
uint64_t ReadCap(const nlohmann::json& root, const char* field, uint64_t fallback, std::string_view source) {
    auto it = root.find(field);
    if (it == root.end() || it->is_null()) return fallback;
    // Refuses negative numbers, texts and anything written with a fraction, even 2048.0.
    if (!it->is_number_unsigned()) Fail(source, field, "must be a whole number of bytes");
    uint64_t value = it->get<uint64_t>();
    if (value < 1024) Fail(source, field, "must be at least 1024");
    return value;
}
}  // namespace

LocalOutsideSettings LocalOutsideSettings::Parse(std::string_view jsonText, std::string_view source) {
    // With exceptions off, broken JSON comes back as a discarded value, so the error below can
    // name the source.
    nlohmann::json root = nlohmann::json::parse(jsonText, nullptr, false);
    if (root.is_discarded() || !root.is_object()) Fail(source, "(file)", "is not a JSON object");
    LocalOutsideSettings settings;
    if (auto it = root.find("DependencyCheckSeconds"); it != root.end() && !it->is_null()) {
        if (!it->is_number() || it->get<double>() < 0.0) Fail(source, "DependencyCheckSeconds", "must be 0 or more");
        settings.DependencyCheckSeconds = it->get<double>();
    }
    if (auto it = root.find("DependencyStatus"); it != root.end() && !it->is_null()) {
        // A value that is not a text ends as nullopt too, and so shares the error for an unknown
        // name.
        auto status = it->is_string() ? ParseDependencyStatus(it->get<std::string>()) : std::nullopt;
        if (!status) Fail(source, "DependencyStatus", "names no dependency status");
        settings.DependencyAnswer = *status;
    }
    settings.EventsFileMaxBytes = ReadCap(root, "EventsFileMaxBytes", settings.EventsFileMaxBytes, source);
    settings.CrashReportFileMaxBytes =
        ReadCap(root, "CrashReportFileMaxBytes", settings.CrashReportFileMaxBytes, source);
    return settings;
}

LocalOutsideSettings LocalOutsideSettings::Load(const std::filesystem::path& file) {
    std::optional<std::string> text = ReadFileText(file, 64 * 1024);
    if (!text) return LocalOutsideSettings{};
    return Parse(*text, file.string());
}

}  // namespace Engine
