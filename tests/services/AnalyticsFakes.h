/*
 * Lets a test decide when and how the outside service answers, then compare what was sent to it as
 * plain values. The two completion sources hold back the dependency check and the instance id
 * until the test completes them, while the fail switches, set before the call, make the call throw
 * instead. Sent events and crash calls are kept in call order.
 */
#pragma once
// Stand-ins for the outside analytics service and the initializer, recording what reaches the service.

#include "engine/async/TaskCompletionSource.h"
#include "engine/outside/IAnalyticsBackend.h"
#include "engine/outside/ICrashReporter.h"
#include "services/firebase/IFirebaseInitializer.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace AnalyticsTesting {

// Equality covers the name and the parameter list in order, so the same parameters in another
// order count as a different event.
struct SentEvent {
    std::string Name;
    std::vector<Engine::AnalyticsParameter> Parameters;
    bool operator==(const SentEvent&) const = default;
};

// The dependency check answers when the test completes it, as the outside service answers later.
class FakeBackend : public Engine::IAnalyticsBackend {
public:
    Engine::Task<Engine::DependencyStatus> CheckAndFixDependenciesAsync() override {
        ++checks;
        // Not a coroutine, so the exception leaves the call itself and never reaches a task. The
        // check is counted even when it fails.
        if (failCheck) throw std::runtime_error(failCheck);
        return dependencies.Task();
    }
    Engine::Task<std::string> GetAnalyticsInstanceIdAsync() override {
        if (failInstanceId) throw std::runtime_error("no id");
        return instanceId.Task();
    }
    void LogEvent(const std::string& name, const std::string& parameterName, int64_t value) override {
        // Stored as a one-parameter list, so both overloads can be compared alike.
        sent.push_back({name, {{parameterName, value}}});
    }
    void LogEvent(const std::string& name, const std::vector<Engine::AnalyticsParameter>& parameters) override {
        sent.push_back({name, parameters});
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : sent) names.push_back(e.Name);
        return names;
    }
    // The "event_pseudo_id" each event carried last.
    std::vector<int64_t> OrderIds() const {
        std::vector<int64_t> ids;
        // Needs each sent event to have a parameter and the last one to be an int64_t; std::get
        // throws on another type.
        for (const auto& e : sent) ids.push_back(std::get<int64_t>(e.Parameters.back().Value));
        return ids;
    }

    Engine::TaskCompletionSource<Engine::DependencyStatus> dependencies;
    Engine::TaskCompletionSource<std::string> instanceId;
    const char* failCheck = nullptr;
    bool failInstanceId = false;
    int checks = 0;
    std::vector<SentEvent> sent;
};

class FakeCrashReporter : public Engine::ICrashReporter {
public:
    void LogException(const std::exception& error) override {
        calls.push_back(std::string("exception:") + error.what());
    }
    void Log(const std::string& text) override { calls.push_back("log:" + text); }
    void SetCustomKey(const std::string& key, const std::string& value) override {
        calls.push_back("key:" + key + "=" + value);
    }
    std::vector<std::string> calls;
};

class FakeInitializer : public ZAV::ThirdParty::IFirebaseInitializer {
public:
    bool IsReady() const override { return ready; }
    // Leaves ready unchanged; a test sets that flag itself.
    Engine::Task<> InitializeAsync() override { co_return; }
    bool ready = false;
};

inline Engine::AnalyticsParameter P(std::string name, Engine::AnalyticsParameterValue value) {
    return {std::move(name), std::move(value)};
}
inline Engine::AnalyticsParameter Id(int64_t id) {
    return {"event_pseudo_id", id};
}

}  // namespace AnalyticsTesting
