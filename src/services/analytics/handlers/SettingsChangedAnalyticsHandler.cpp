/*
 * Reports a changed setting with its value before and after.
 */
#include "services/analytics/handlers/SettingsChangedAnalyticsHandler.h"

namespace ZAV::ThirdParty {

SettingsChangedAnalyticsHandler::SettingsChangedAnalyticsHandler(
    std::shared_ptr<IAnalyticsService> analytics, std::shared_ptr<AnalyticsEventMappingService> mappingService)
    : AnalyticsHandlerBase(std::move(analytics), std::move(mappingService)) {}

void SettingsChangedAnalyticsHandler::OnSettingsChanged(const std::string& settingName, const std::string& oldValue,
                                                        const std::string& newValue) {
    // Values are passed as the caller's text, with blanks kept, so an empty old value stays
    // distinct from "unknown". Equal old and new values are still sent.
    SendMapped("SettingsChanged", {{"settingName", settingName}, {"oldValue", oldValue}, {"newValue", newValue}});
}

}  // namespace ZAV::ThirdParty
