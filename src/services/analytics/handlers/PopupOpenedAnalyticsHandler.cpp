/*
 * Reports an opened popup and its screen, replacing blank names by "unknown" before mapping.
 */
#include "services/analytics/handlers/PopupOpenedAnalyticsHandler.h"

#include "services/analytics/UiAnalyticsContext.h"

namespace ZAV::ThirdParty {

PopupOpenedAnalyticsHandler::PopupOpenedAnalyticsHandler(std::shared_ptr<IAnalyticsService> analytics,
                                                         std::shared_ptr<AnalyticsEventMappingService> mappingService)
    : AnalyticsHandlerBase(std::move(analytics), std::move(mappingService)) {}

void PopupOpenedAnalyticsHandler::OnPopupOpened(const std::string& screenName, const std::string& popupName) {
    const std::string screenNameValue = UiAnalyticsContext::SanitizeUiValue(screenName);
    // The popup-close handler cleans its name the same way, so the open and close events of one
    // popup carry equal source values when given the same name.
    const std::string popupNameValue = UiAnalyticsContext::SanitizeUiValue(popupName);
    SendMapped("PopupOpened", {{"screenName", screenNameValue}, {"popupName", popupNameValue}});
}

}  // namespace ZAV::ThirdParty
