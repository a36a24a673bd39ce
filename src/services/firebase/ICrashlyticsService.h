/*
 * Abstract interface through which game code sends exceptions, log lines and key-value pairs
 * without depending on a particular crash reporter.
 */
#pragma once

#include <exception>
#include <string>

namespace ZAV::ThirdParty {

// The game's door to crash reports.
class ICrashlyticsService {
public:
    virtual ~ICrashlyticsService() = default;

    virtual void SendException(const std::exception& e) = 0;
    virtual void SetCrashlyticsLog(const std::string& log) = 0;
    virtual void SetCrashlyticsKeyValue(const std::string& key, const std::string& value) = 0;
};

}  // namespace ZAV::ThirdParty
