#pragma once
// Stands in for the outside analytics service until it is installed: every event goes to the debug log, so
// the game's events can be followed while nothing is sent anywhere.

#include "services/IAnalyticsService.h"

#include <string>

namespace ZAV::ThirdParty {

class DebugLogAnalyticsService final : public IAnalyticsService {
public:
    void SendCustomEvent(const std::string& eventName, const std::string& eventParam = "",
                         const std::string& paramValueString = "", double paramValueDouble = NO_DOUBLE,
                         int32_t paramValueInt = NO_INT) override;
    // "[Analytics] name param=value" as written to the debug log.
    static std::string Describe(const std::string& eventName, const std::string& eventParam,
                                const std::string& paramValueString, double paramValueDouble, int32_t paramValueInt);
};

}  // namespace ZAV::ThirdParty
