/*
 * Declares the popup-close listener, which combines the names it is given with click state
 * gathered earlier by the button handler.
 */
#pragma once

#include "engine/di/Deps.h"
#include "events/handlers/IPopupClosedHandler.h"
#include "services/analytics/UiAnalyticsContext.h"
#include "services/analytics/handlers/AnalyticsHandlerBase.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ZAV::ThirdParty {

class PopupClosedAnalyticsHandler : public Runtime::Core::IPopupClosedHandler, private AnalyticsHandlerBase {
public:
    using Inject = Engine::Deps<IAnalyticsService, AnalyticsEventMappingService, UiAnalyticsContext>;
    PopupClosedAnalyticsHandler(std::shared_ptr<IAnalyticsService> analytics,
                                std::shared_ptr<AnalyticsEventMappingService> mappingService,
                                std::shared_ptr<UiAnalyticsContext> uiContext);

    // Call it after the click that caused the close has been reported; otherwise the reason comes
    // from an older click or falls back to "x".
    void OnPopupClosed(const std::string& screenName, const std::string& popupName) override;

private:
    std::shared_ptr<UiAnalyticsContext> _uiContext;
};

}  // namespace ZAV::ThirdParty
