#pragma once
// The outside analytics service as the game's analytics code sees it. Main thread.

#include "engine/async/Task.h"
#include "engine/outside/DependencyStatus.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace Engine {

// The three kinds of parameter value the service takes.
using AnalyticsParameterValue = std::variant<std::string, int64_t, double>;

struct AnalyticsParameter {
    std::string Name;
    AnalyticsParameterValue Value;
    bool operator==(const AnalyticsParameter&) const = default;
};

class IAnalyticsBackend {
public:
    virtual ~IAnalyticsBackend() = default;

    // Checks (and where it can, fixes) what the service needs before anything can be sent.
    virtual Task<DependencyStatus> CheckAndFixDependenciesAsync() = 0;
    // The id of this installation of the game; the same on every run.
    virtual Task<std::string> GetAnalyticsInstanceIdAsync() = 0;

    virtual void LogEvent(const std::string& name, const std::string& parameterName, int64_t value) = 0;
    // Parameters keep their order; a name may repeat.
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
};

}  // namespace Engine
