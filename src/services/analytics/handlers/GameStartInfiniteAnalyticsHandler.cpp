/*
 * Reports the start of an infinite-mode game with the gold and high score at that moment.
 */
#include "services/analytics/handlers/GameStartInfiniteAnalyticsHandler.h"

namespace ZAV::ThirdParty {

GameStartInfiniteAnalyticsHandler::GameStartInfiniteAnalyticsHandler(
    std::shared_ptr<IAnalyticsService> analytics, std::shared_ptr<AnalyticsEventMappingService> mappingService)
    : AnalyticsHandlerBase(std::move(analytics), std::move(mappingService)) {}

void GameStartInfiniteAnalyticsHandler::OnGameStartInfinite(int32_t currentGold, int32_t currentHighScore) {
    // Both values are int32_t, so the caller's order matters: gold first, then high score.
    SendMapped("GameStartInfinite", {{"currentGold", currentGold}, {"currentHighScore", currentHighScore}});
}

}  // namespace ZAV::ThirdParty
