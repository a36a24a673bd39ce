/*
 * Reports a closed popup with the reason "CTA" or "x", decided by the UI context from the last
 * click.
 */
#include "services/analytics/handlers/PopupClosedAnalyticsHandler.h"

namespace ZAV::ThirdParty {

PopupClosedAnalyticsHandler::PopupClosedAnalyticsHandler(std::shared_ptr<IAnalyticsService> analytics,
                                                         std::shared_ptr<AnalyticsEventMappingService> mappingService,
                                                         std::shared_ptr<UiAnalyticsContext> uiContext)
    : AnalyticsHandlerBase(std::move(analytics), std::move(mappingService)), _uiContext(std::move(uiContext)) {}

void PopupClosedAnalyticsHandler::OnPopupClosed(const std::string& screenName, const std::string& popupName) {
    const std::string screenNameValue = UiAnalyticsContext::SanitizeUiValue(screenName);
    const std::string popupNameValue = UiAnalyticsContext::SanitizeUiValue(popupName);
    // Uses the cleaned name, so a blank popup name becomes "unknown" and can match a click whose
    // context was blank too; a raw blank would match nothing. The lookup does not use up the
    // click, so another close soon after may also get "CTA".
    const std::string closeReason = _uiContext->GetCloseReason(popupNameValue);
    SendMapped("PopupClosed",
               {{"screenName", screenNameValue}, {"popupName", popupNameValue}, {"closeReason", closeReason}});
}

}  // namespace ZAV::ThirdParty
