/*
 * Declares the listener for infinite-mode starts; each call yields one mapped event and nothing is
 * remembered for the matching end or leave.
 */
#pragma once

#include "engine/di/Deps.h"
#include "events/handlers/IGameStartInfiniteHandler.h"
#include "services/analytics/handlers/AnalyticsHandlerBase.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ZAV::ThirdParty {

class GameStartInfiniteAnalyticsHandler : public Runtime::Core::IGameStartInfiniteHandler,
                                          private AnalyticsHandlerBase {
public:
    using Inject = Engine::Deps<IAnalyticsService, AnalyticsEventMappingService>;
    // Takes no UI context, as the event is built from its arguments alone.
    GameStartInfiniteAnalyticsHandler(std::shared_ptr<IAnalyticsService> analytics,
                                      std::shared_ptr<AnalyticsEventMappingService> mappingService);

    void OnGameStartInfinite(int32_t currentGold, int32_t currentHighScore) override;
};

}  // namespace ZAV::ThirdParty
