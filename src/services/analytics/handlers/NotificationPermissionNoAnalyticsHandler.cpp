/*
 * Reports a refused notification permission as a bare event name.
 */
#include "services/analytics/handlers/NotificationPermissionNoAnalyticsHandler.h"

namespace ZAV::ThirdParty {

NotificationPermissionNoAnalyticsHandler::NotificationPermissionNoAnalyticsHandler(
    std::shared_ptr<IAnalyticsService> analytics, std::shared_ptr<AnalyticsEventMappingService> mappingService)
    : AnalyticsHandlerBase(std::move(analytics), std::move(mappingService)) {}

// No parameters exist, so the name-only path is used: it maps the name but skips parameter
// mapping.
void NotificationPermissionNoAnalyticsHandler::OnNotificationPermissionNo() {
    SendNameOnly("NotificationPermissionNo");
}

}  // namespace ZAV::ThirdParty
