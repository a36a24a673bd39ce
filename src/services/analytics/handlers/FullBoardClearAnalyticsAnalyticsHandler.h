/*
 * Declares the listener that passes a full board clear on to analytics; the work is done by the
 * base's mapped send.
 */
#pragma once

#include "engine/di/Deps.h"
#include "events/handlers/IFullBoardClearAnalyticsHandler.h"
#include "services/analytics/handlers/AnalyticsHandlerBase.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ZAV::ThirdParty {

class FullBoardClearAnalyticsAnalyticsHandler : public Runtime::Core::IFullBoardClearAnalyticsHandler,
                                                private AnalyticsHandlerBase {
public:
    using Inject = Engine::Deps<IAnalyticsService, AnalyticsEventMappingService>;
    // Parameters follow the order of the `Inject` list above; change the two together when a
    // dependency is added.
    FullBoardClearAnalyticsAnalyticsHandler(std::shared_ptr<IAnalyticsService> analytics,
                                            std::shared_ptr<AnalyticsEventMappingService> mappingService);

    void OnFullBoardClearAnalytics(int32_t bonusScore) override;
};

}  // namespace ZAV::ThirdParty
