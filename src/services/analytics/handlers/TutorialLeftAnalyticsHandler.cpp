/*
 * Reports that the player left the tutorial, using the base class's name-only send because the
 * callback brings no data.
 */
#include "services/analytics/handlers/TutorialLeftAnalyticsHandler.h"

namespace ZAV::ThirdParty {

TutorialLeftAnalyticsHandler::TutorialLeftAnalyticsHandler(std::shared_ptr<IAnalyticsService> analytics,
                                                           std::shared_ptr<AnalyticsEventMappingService> mappingService)
    : AnalyticsHandlerBase(std::move(analytics), std::move(mappingService)) {}

void TutorialLeftAnalyticsHandler::OnTutorialLeft() {
    // Kept distinct from "TutorialCompleted", so the two endings stay separate events.
    SendNameOnly("TutorialLeft");
}

}  // namespace ZAV::ThirdParty
