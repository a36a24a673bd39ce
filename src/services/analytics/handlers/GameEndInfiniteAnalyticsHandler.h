/*
 * Declares the listener for finished infinite-mode games, a stateless bridge from the game's event
 * interface to the mapped send in the base.
 */
#pragma once

#include "engine/di/Deps.h"
#include "events/handlers/IGameEndInfiniteHandler.h"
#include "services/analytics/handlers/AnalyticsHandlerBase.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ZAV::ThirdParty {

class GameEndInfiniteAnalyticsHandler : public Runtime::Core::IGameEndInfiniteHandler, private AnalyticsHandlerBase {
public:
    using Inject = Engine::Deps<IAnalyticsService, AnalyticsEventMappingService>;
    GameEndInfiniteAnalyticsHandler(std::shared_ptr<IAnalyticsService> analytics,
                                    std::shared_ptr<AnalyticsEventMappingService> mappingService);

    // The signature must match the interface exactly, or `override` fails to compile; a new figure
    // therefore needs a change there, here and in the parameter list sent.
    void OnGameEndInfinite(int32_t score, float durationTime, float boardFillPercentage, int32_t movesNum,
                           int32_t reviveCount, int32_t currentGold, bool highScoreBeaten) override;
};

}  // namespace ZAV::ThirdParty
