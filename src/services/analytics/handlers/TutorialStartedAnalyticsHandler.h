/*
 * Declares the listener that passes the tutorial's start on to analytics, exposing the event
 * interface while hiding the base that sends.
 */
#pragma once

#include "engine/di/Deps.h"
#include "events/handlers/ITutorialStartedHandler.h"
#include "services/analytics/handlers/AnalyticsHandlerBase.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ZAV::ThirdParty {

class TutorialStartedAnalyticsHandler : public Runtime::Core::ITutorialStartedHandler, private AnalyticsHandlerBase {
public:
    using Inject = Engine::Deps<IAnalyticsService, AnalyticsEventMappingService>;
    // The two services arrive in the order the Inject list gives them.
    TutorialStartedAnalyticsHandler(std::shared_ptr<IAnalyticsService> analytics,
                                    std::shared_ptr<AnalyticsEventMappingService> mappingService);

    void OnTutorialStarted() override;
};

}  // namespace ZAV::ThirdParty
