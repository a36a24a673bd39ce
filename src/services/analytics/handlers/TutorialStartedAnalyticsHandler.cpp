/*
 * Reports the start of the tutorial to analytics by name alone, leaving the sending to the shared
 * base class.
 */
#include "services/analytics/handlers/TutorialStartedAnalyticsHandler.h"

namespace ZAV::ThirdParty {

TutorialStartedAnalyticsHandler::TutorialStartedAnalyticsHandler(
    std::shared_ptr<IAnalyticsService> analytics, std::shared_ptr<AnalyticsEventMappingService> mappingService)
    : AnalyticsHandlerBase(std::move(analytics), std::move(mappingService)) {}

void TutorialStartedAnalyticsHandler::OnTutorialStarted() {
    // The callback has no arguments, so nothing accompanies the name.
    SendNameOnly("TutorialStarted");
}

}  // namespace ZAV::ThirdParty
