#pragma once
// The outside crash-report service. Main thread.

#include <exception>
#include <string>

namespace Engine {

class ICrashReporter {
public:
    virtual ~ICrashReporter() = default;

    virtual void LogException(const std::exception& error) = 0;
    virtual void Log(const std::string& text) = 0;
    virtual void SetCustomKey(const std::string& key, const std::string& value) = 0;
};

}  // namespace Engine
