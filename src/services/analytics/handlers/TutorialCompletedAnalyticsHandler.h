/*
 * Declares the listener that passes tutorial completion on to analytics, with the sending helpers
 * kept private to the class.
 */
#pragma once

#include "engine/di/Deps.h"
#include "events/handlers/ITutorialCompletedHandler.h"
#include "services/analytics/handlers/AnalyticsHandlerBase.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ZAV::ThirdParty {

class TutorialCompletedAnalyticsHandler : public Runtime::Core::ITutorialCompletedHandler,
                                          private AnalyticsHandlerBase {
public:
    using Inject = Engine::Deps<IAnalyticsService, AnalyticsEventMappingService>;
    // Both services are handed straight to the base; this class adds no state of its own.
    TutorialCompletedAnalyticsHandler(std::shared_ptr<IAnalyticsService> analytics,
                                      std::shared_ptr<AnalyticsEventMappingService> mappingService);

    void OnTutorialCompleted() override;
};

}  // namespace ZAV::ThirdParty
