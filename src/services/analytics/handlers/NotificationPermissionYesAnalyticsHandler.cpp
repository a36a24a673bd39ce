/*
 * Reports a granted notification permission as a bare event name.
 */
#include "services/analytics/handlers/NotificationPermissionYesAnalyticsHandler.h"

namespace ZAV::ThirdParty {

NotificationPermissionYesAnalyticsHandler::NotificationPermissionYesAnalyticsHandler(
    std::shared_ptr<IAnalyticsService> analytics, std::shared_ptr<AnalyticsEventMappingService> mappingService)
    : AnalyticsHandlerBase(std::move(analytics), std::move(mappingService)) {}

void NotificationPermissionYesAnalyticsHandler::OnNotificationPermissionYes() {
    // This source name is the sole difference from the refusal event, so a mix-up would count
    // grants as refusals.
    SendNameOnly("NotificationPermissionYes");
}

}  // namespace ZAV::ThirdParty
