#pragma once

#include <cstdint>
#include <limits>
#include <string>

namespace ZAV::ThirdParty {

// Sends named usage events to the analytics service. The default values mean "no parameter".
class IAnalyticsService {
public:
    static constexpr double NO_DOUBLE = std::numeric_limits<double>::max();
    static constexpr int32_t NO_INT = std::numeric_limits<int32_t>::max();

    virtual ~IAnalyticsService() = default;

    virtual void SendCustomEvent(const std::string& eventName, const std::string& eventParam = "",
                                 const std::string& paramValueString = "", double paramValueDouble = NO_DOUBLE,
                                 int32_t paramValueInt = NO_INT) = 0;
};

}  // namespace ZAV::ThirdParty
