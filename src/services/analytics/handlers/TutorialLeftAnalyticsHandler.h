/*
 * Declares the listener that passes leaving the tutorial on to analytics; it is public as an event
 * handler and private as an analytics sender.
 */
#pragma once

#include "engine/di/Deps.h"
#include "events/handlers/ITutorialLeftHandler.h"
#include "services/analytics/handlers/AnalyticsHandlerBase.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ZAV::ThirdParty {

class TutorialLeftAnalyticsHandler : public Runtime::Core::ITutorialLeftHandler, private AnalyticsHandlerBase {
public:
    using Inject = Engine::Deps<IAnalyticsService, AnalyticsEventMappingService>;
    // The shared pointers are taken by value and moved into the base.
    TutorialLeftAnalyticsHandler(std::shared_ptr<IAnalyticsService> analytics,
                                 std::shared_ptr<AnalyticsEventMappingService> mappingService);

    void OnTutorialLeft() override;
};

}  // namespace ZAV::ThirdParty
