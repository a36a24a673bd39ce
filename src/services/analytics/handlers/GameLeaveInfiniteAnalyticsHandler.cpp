/*
 * Reports an infinite-mode game that was left, with the figures so far and the reason given by the
 * caller.
 */
#include "services/analytics/handlers/GameLeaveInfiniteAnalyticsHandler.h"

namespace ZAV::ThirdParty {

GameLeaveInfiniteAnalyticsHandler::GameLeaveInfiniteAnalyticsHandler(
    std::shared_ptr<IAnalyticsService> analytics, std::shared_ptr<AnalyticsEventMappingService> mappingService)
    : AnalyticsHandlerBase(std::move(analytics), std::move(mappingService)) {}

void GameLeaveInfiniteAnalyticsHandler::OnGameLeaveInfinite(int32_t score, float durationTime, int32_t movesNum,
                                                            const std::string& leaveReason) {
    // `leaveReason` is passed on as free text, blank included; it is unrelated to the "x" or "CTA"
    // close reason that the UI context works out.
    SendMapped(
        "GameLeaveInfinite",
        {{"score", score}, {"durationTime", durationTime}, {"movesNum", movesNum}, {"leaveReason", leaveReason}});
}

}  // namespace ZAV::ThirdParty
