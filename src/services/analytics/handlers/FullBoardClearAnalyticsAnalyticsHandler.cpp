/*
 * Sends the bonus for a full board clear as a mapped event with a single number.
 */
#include "services/analytics/handlers/FullBoardClearAnalyticsAnalyticsHandler.h"

namespace ZAV::ThirdParty {

FullBoardClearAnalyticsAnalyticsHandler::FullBoardClearAnalyticsAnalyticsHandler(
    std::shared_ptr<IAnalyticsService> analytics, std::shared_ptr<AnalyticsEventMappingService> mappingService)
    : AnalyticsHandlerBase(std::move(analytics), std::move(mappingService)) {}

void FullBoardClearAnalyticsAnalyticsHandler::OnFullBoardClearAnalytics(int32_t bonusScore) {
    // The source name ends in one "Analytics", not two like the class; name and parameter mapping
    // both receive this exact text.
    SendMapped("FullBoardClearAnalytics", {{"bonusScore", bonusScore}});
}

}  // namespace ZAV::ThirdParty
