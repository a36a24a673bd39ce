#pragma once
// The outside analytics service stood in locally: the dependency check answers after a set delay with a
// set status, the installation id is a random id kept in the data folder, and every event is appended as
// one JSON line to a capped file there:
//   {"name":"button_clicked","parameters":[["button_name","roll_button"],["event_pseudo_id",3]]}
// Main thread.

#include "engine/outside/CappedLineFile.h"
#include "engine/outside/IAnalyticsBackend.h"
#include "engine/outside/LocalOutsideSettings.h"

#include <filesystem>
#include <optional>
#include <string>

namespace Engine {

class LocalAnalyticsBackend final : public IAnalyticsBackend {
public:
    static constexpr const char* EVENTS_FILE = "analytics_events.jsonl";
    static constexpr const char* INSTANCE_ID_FILE = "analytics_instance_id";

    LocalAnalyticsBackend(std::filesystem::path dataFolder, LocalOutsideSettings settings = {});

    // Waits the set delay in unscaled time (needs a live Application), then answers the set status.
    Task<DependencyStatus> CheckAndFixDependenciesAsync() override;
    // Throws std::runtime_error when a new id cannot be stored.
    Task<std::string> GetAnalyticsInstanceIdAsync() override;
    void LogEvent(const std::string& name, const std::string& parameterName, int64_t value) override;
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;

    // Test switch: what later checks answer.
    void SetDependencyStatus(DependencyStatus status) { _settings.DependencyAnswer = status; }
    void SetDependencyCheckSeconds(double seconds) { _settings.DependencyCheckSeconds = seconds; }

    const CappedLineFile& EventsFile() const { return _events; }

private:
    std::string LoadOrCreateInstanceId();

    std::filesystem::path _dataFolder;
    LocalOutsideSettings _settings;
    CappedLineFile _events;
    std::optional<std::string> _instanceId;
};

}  // namespace Engine
