/*
 * Declares the overlay-open listener; unlike its closing counterpart it depends on no earlier
 * event.
 */
#pragma once

#include "engine/di/Deps.h"
#include "events/handlers/IOverlayOpenedHandler.h"
#include "services/analytics/handlers/AnalyticsHandlerBase.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ZAV::ThirdParty {

class OverlayOpenedAnalyticsHandler : public Runtime::Core::IOverlayOpenedHandler, private AnalyticsHandlerBase {
public:
    using Inject = Engine::Deps<IAnalyticsService, AnalyticsEventMappingService>;
    // Two services suffice, since no close reason or previous screen is looked up.
    OverlayOpenedAnalyticsHandler(std::shared_ptr<IAnalyticsService> analytics,
                                  std::shared_ptr<AnalyticsEventMappingService> mappingService);

    void OnOverlayOpened(const std::string& screenName, const std::string& overlayName) override;
};

}  // namespace ZAV::ThirdParty
