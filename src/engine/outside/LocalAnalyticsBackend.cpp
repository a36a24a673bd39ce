/*
 * Keeps analytics on the local disk. Each event becomes one JSON object, written without line
 * breaks and appended to a capped file, and the single-value LogEvent goes through the list
 * version so both produce the same shape. The installation id is worked out on first request: from
 * memory if known, else from its file, else newly made and stored. The dependency check touches
 * neither file and only waits before answering from the settings.
 */
#include "engine/outside/LocalAnalyticsBackend.h"

#include "engine/async/Delay.h"
#include "engine/core/Log.h"
#include "engine/device/FileSystem.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <random>
#include <stdexcept>

namespace Engine {

namespace {
// Matches exactly the form NewInstanceId writes: 32 characters, digits or lowercase a to f. An
// uppercase or shortened id is refused.
bool IsInstanceId(const std::string& text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(),
                                            [](unsigned char c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); });
}

std::string NewInstanceId() {
    std::random_device device;
    static constexpr char HEX[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i) id.push_back(HEX[device() % 16]);
    return id;
}
}  // namespace

LocalAnalyticsBackend::LocalAnalyticsBackend(std::filesystem::path dataFolder, LocalOutsideSettings settings)
    : _dataFolder(std::move(dataFolder)),
      _settings(settings),
      _events(_dataFolder / EVENTS_FILE, settings.EventsFileMaxBytes) {}

Task<DependencyStatus> LocalAnalyticsBackend::CheckAndFixDependenciesAsync() {
    // Read before the wait: the answer is what was set when the check began.
    const DependencyStatus answer = _settings.DependencyAnswer;
    co_await DelayUnscaled(_settings.DependencyCheckSeconds);
    co_return answer;
}

Task<std::string> LocalAnalyticsBackend::GetAnalyticsInstanceIdAsync() {
    co_return LoadOrCreateInstanceId();
}

std::string LocalAnalyticsBackend::LoadOrCreateInstanceId() {
    if (_instanceId) return *_instanceId;
    const std::filesystem::path file = _dataFolder / INSTANCE_ID_FILE;
    if (std::optional<std::string> stored = ReadFileText(file, 256)) {
        std::string id = *stored;
        while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back()))) id.pop_back();
        // Trailing whitespace is gone by now, so 32 hex digits plus a final newline still pass.
        // Text of any other form falls through, and a new id replaces it in the file.
        if (IsInstanceId(id)) return *(_instanceId = id);
    }
    std::string id = NewInstanceId();
    std::string error;
    if (!WriteFileAtomically(file, std::string_view(id), &error)) {
        throw std::runtime_error("cannot store the analytics instance id: " + error);
    }
    // Remembered only once the write has succeeded, so after a failure the next call starts again
    // from the file.
    return *(_instanceId = id);
}

void LocalAnalyticsBackend::LogEvent(const std::string& name, const std::string& parameterName, int64_t value) {
    LogEvent(name, std::vector<AnalyticsParameter>{{parameterName, value}});
}

void LocalAnalyticsBackend::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& parameter : parameters) {
        nlohmann::json value;
        // Stores whichever alternative the variant holds under its own JSON type, so a number is
        // written unquoted and a text quoted.
        std::visit([&](const auto& v) { value = v; }, parameter.Value);
        // A pair in an array, not a key in an object, keeps the parameters' order and lets a name
        // occur twice.
        list.push_back(nlohmann::json::array({parameter.Name, value}));
    }
    nlohmann::json line = nlohmann::json::object();
    line["name"] = name;
    line["parameters"] = std::move(list);
    // Texts come from the game and may hold anything; never let a bad byte stop the event.
    const auto result = _events.Append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    // A file that is not a regular one has had its one warning from the file itself.
    if (result == CappedLineFile::AppendResult::TooLong || result == CappedLineFile::AppendResult::Failed) {
        Log::Warning("[LocalAnalytics] Could not append an event to " + _events.Path().string());
    }
}

}  // namespace Engine
