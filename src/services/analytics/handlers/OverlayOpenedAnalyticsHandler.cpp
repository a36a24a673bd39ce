/*
 * Reports an opened overlay and the screen it belongs to, with blank names sent as "unknown".
 */
#include "services/analytics/handlers/OverlayOpenedAnalyticsHandler.h"

#include "services/analytics/UiAnalyticsContext.h"

namespace ZAV::ThirdParty {

OverlayOpenedAnalyticsHandler::OverlayOpenedAnalyticsHandler(
    std::shared_ptr<IAnalyticsService> analytics, std::shared_ptr<AnalyticsEventMappingService> mappingService)
    : AnalyticsHandlerBase(std::move(analytics), std::move(mappingService)) {}

void OverlayOpenedAnalyticsHandler::OnOverlayOpened(const std::string& screenName, const std::string& overlayName) {
    // Cleaning is a static helper, so this handler needs the header but no context object. Opening
    // an overlay leaves the remembered screen and click unchanged.
    const std::string screenNameValue = UiAnalyticsContext::SanitizeUiValue(screenName);
    const std::string overlayNameValue = UiAnalyticsContext::SanitizeUiValue(overlayName);
    SendMapped("OverlayOpened", {{"screenName", screenNameValue}, {"overlayName", overlayNameValue}});
}

}  // namespace ZAV::ThirdParty
