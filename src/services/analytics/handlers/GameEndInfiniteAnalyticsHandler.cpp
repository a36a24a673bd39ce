/*
 * Reports the end of an infinite-mode game as one mapped event with the final figures of the run,
 * all supplied by the caller and none computed or checked here.
 */
#include "services/analytics/handlers/GameEndInfiniteAnalyticsHandler.h"

namespace ZAV::ThirdParty {

GameEndInfiniteAnalyticsHandler::GameEndInfiniteAnalyticsHandler(
    std::shared_ptr<IAnalyticsService> analytics, std::shared_ptr<AnalyticsEventMappingService> mappingService)
    : AnalyticsHandlerBase(std::move(analytics), std::move(mappingService)) {}

void GameEndInfiniteAnalyticsHandler::OnGameEndInfinite(int32_t score, float durationTime, float boardFillPercentage,
                                                        int32_t movesNum, int32_t reviveCount, int32_t currentGold,
                                                        bool highScoreBeaten) {
    // Three int32_t arguments stand in a row, so swapped ones still compile: 12, 1, 300 must mean
    // 12 moves, 1 revive and 300 gold. The keys are source names, which the mapping service takes
    // together with the event name.
    SendMapped("GameEndInfinite", {{"score", score},
                                   {"durationTime", durationTime},
                                   {"boardFillPercentage", boardFillPercentage},
                                   {"movesNum", movesNum},
                                   {"reviveCount", reviveCount},
                                   {"currentGold", currentGold},
                                   {"highScoreBeaten", highScoreBeaten}});
}

}  // namespace ZAV::ThirdParty
