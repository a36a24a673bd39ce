/*
 * Turns exceptions, log texts and custom keys into JSON objects told apart by their "kind", and
 * appends them to one capped file in call order. The append result is ignored, so a caller learns
 * nothing of a failed write.
 */
#include "engine/outside/LocalCrashReporter.h"

#include <nlohmann/json.hpp>

namespace Engine {

namespace {
// Line breaks inside a text are escaped, which keeps one record to one line.
std::string Dump(const nlohmann::json& line) {
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
}  // namespace

LocalCrashReporter::LocalCrashReporter(const std::filesystem::path& dataFolder, const LocalOutsideSettings& settings)
    : _file(dataFolder / REPORT_FILE, settings.CrashReportFileMaxBytes) {}

void LocalCrashReporter::LogException(const std::exception& error) {
    _file.Append(Dump({{"kind", "exception"}, {"text", error.what()}}));
}

void LocalCrashReporter::Log(const std::string& text) {
    _file.Append(Dump({{"kind", "log"}, {"text", text}}));
}

void LocalCrashReporter::SetCustomKey(const std::string& key, const std::string& value) {
    _file.Append(Dump({{"kind", "key"}, {"key", key}, {"value", value}}));
}

}  // namespace Engine
