/*
 * Builds one text line for a custom analytics event and writes it to the debug log, with the
 * formatting kept apart from the logging so the text can be had without a log write.
 */
#include "services/DebugLogAnalyticsService.h"

#include "engine/core/Log.h"

#include <sstream>

namespace ZAV::ThirdParty {

std::string DebugLogAnalyticsService::Describe(const std::string& eventName, const std::string& eventParam,
                                               const std::string& paramValueString, double paramValueDouble,
                                               int32_t paramValueInt) {
    std::ostringstream line;
    line << "[Analytics] " << eventName;
    if (!eventParam.empty()) {
        line << ' ' << eventParam << '=';
        // The first value that is set wins: text, then double, then integer. For parameter "level"
        // with empty text, NO_DOUBLE and 3 the line ends in " level=3"; with none of the three set
        // it ends in " level=".
        if (!paramValueString.empty()) {
            line << paramValueString;
        } else if (paramValueDouble != NO_DOUBLE) {
            line << paramValueDouble;
        } else if (paramValueInt != NO_INT) {
            line << paramValueInt;
        }
    }
    return line.str();
}

void DebugLogAnalyticsService::SendCustomEvent(const std::string& eventName, const std::string& eventParam,
                                               const std::string& paramValueString, double paramValueDouble,
                                               int32_t paramValueInt) {
    Engine::Log::Debug(Describe(eventName, eventParam, paramValueString, paramValueDouble, paramValueInt));
}

}  // namespace ZAV::ThirdParty
