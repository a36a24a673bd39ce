/*
 * Reports a closed overlay together with a close reason inferred from the last recorded button
 * click.
 */
#include "services/analytics/handlers/OverlayClosedAnalyticsHandler.h"

namespace ZAV::ThirdParty {

OverlayClosedAnalyticsHandler::OverlayClosedAnalyticsHandler(
    std::shared_ptr<IAnalyticsService> analytics, std::shared_ptr<AnalyticsEventMappingService> mappingService,
    std::shared_ptr<UiAnalyticsContext> uiContext)
    : AnalyticsHandlerBase(std::move(analytics), std::move(mappingService)), _uiContext(std::move(uiContext)) {}

void OverlayClosedAnalyticsHandler::OnOverlayClosed(const std::string& screenName, const std::string& overlayName) {
    const std::string screenNameValue = UiAnalyticsContext::SanitizeUiValue(screenName);
    const std::string overlayNameValue = UiAnalyticsContext::SanitizeUiValue(overlayName);
    // A click on "play_button" in "shop-overlay" gives "CTA" if "Shop_Overlay" closes within 5 s;
    // after 6 s, or for "close_button", it gives "x". The click must be recorded before this runs.
    const std::string closeReason = _uiContext->GetCloseReason(overlayNameValue);
    SendMapped("OverlayClosed",
               {{"screenName", screenNameValue}, {"overlayName", overlayNameValue}, {"closeReason", closeReason}});
}

}  // namespace ZAV::ThirdParty
