/*
 * Declares the listener for infinite-mode games that are left, kept apart from the game-end
 * handler because it sends another event name and fewer figures.
 */
#pragma once

#include "engine/di/Deps.h"
#include "events/handlers/IGameLeaveInfiniteHandler.h"
#include "services/analytics/handlers/AnalyticsHandlerBase.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ZAV::ThirdParty {

class GameLeaveInfiniteAnalyticsHandler : public Runtime::Core::IGameLeaveInfiniteHandler,
                                          private AnalyticsHandlerBase {
public:
    using Inject = Engine::Deps<IAnalyticsService, AnalyticsEventMappingService>;
    // Both services are shared, so the handler keeps them alive for as long as it exists.
    GameLeaveInfiniteAnalyticsHandler(std::shared_ptr<IAnalyticsService> analytics,
                                      std::shared_ptr<AnalyticsEventMappingService> mappingService);

    void OnGameLeaveInfinite(int32_t score, float durationTime, int32_t movesNum,
                             const std::string& leaveReason) override;
};

}  // namespace ZAV::ThirdParty
