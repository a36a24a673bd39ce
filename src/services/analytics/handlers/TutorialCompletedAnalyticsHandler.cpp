/*
 * Reports the end of the tutorial to analytics as an event without parameters, through the shared
 * base class.
 */
#include "services/analytics/handlers/TutorialCompletedAnalyticsHandler.h"

namespace ZAV::ThirdParty {

TutorialCompletedAnalyticsHandler::TutorialCompletedAnalyticsHandler(
    std::shared_ptr<IAnalyticsService> analytics, std::shared_ptr<AnalyticsEventMappingService> mappingService)
    : AnalyticsHandlerBase(std::move(analytics), std::move(mappingService)) {}

void TutorialCompletedAnalyticsHandler::OnTutorialCompleted() {
    // The string, not the method name, identifies the event.
    SendNameOnly("TutorialCompleted");
}

}  // namespace ZAV::ThirdParty
