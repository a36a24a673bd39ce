/*
 * Declares the overlay-close listener, which needs the UI context because the close event itself
 * carries no reason.
 */
#pragma once

#include "engine/di/Deps.h"
#include "events/handlers/IOverlayClosedHandler.h"
#include "services/analytics/UiAnalyticsContext.h"
#include "services/analytics/handlers/AnalyticsHandlerBase.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ZAV::ThirdParty {

class OverlayClosedAnalyticsHandler : public Runtime::Core::IOverlayClosedHandler, private AnalyticsHandlerBase {
public:
    using Inject = Engine::Deps<IAnalyticsService, AnalyticsEventMappingService, UiAnalyticsContext>;
    OverlayClosedAnalyticsHandler(std::shared_ptr<IAnalyticsService> analytics,
                                  std::shared_ptr<AnalyticsEventMappingService> mappingService,
                                  std::shared_ptr<UiAnalyticsContext> uiContext);

    // `overlayName`, not `screenName`, is matched against the last click's context.
    void OnOverlayClosed(const std::string& screenName, const std::string& overlayName) override;

private:
    // Shared with the click handler, which writes the clicks; this class just reads them and
    // leaves them in place.
    std::shared_ptr<UiAnalyticsContext> _uiContext;
};

}  // namespace ZAV::ThirdParty
