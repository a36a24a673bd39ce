/*
 * Turns a button click into a mapped "ButtonClicked" event and leaves it in the shared UI context,
 * where later popup and overlay closes look for their reason.
 */
#include "services/analytics/handlers/ButtonClickedAnalyticsHandler.h"

namespace ZAV::ThirdParty {

ButtonClickedAnalyticsHandler::ButtonClickedAnalyticsHandler(
    std::shared_ptr<IAnalyticsService> analytics, std::shared_ptr<AnalyticsEventMappingService> mappingService,
    std::shared_ptr<UiAnalyticsContext> uiContext)
    : AnalyticsHandlerBase(std::move(analytics), std::move(mappingService)), _uiContext(std::move(uiContext)) {}

void ButtonClickedAnalyticsHandler::OnButtonClicked(const std::string& buttonName, const std::string& screenName) {
    // Takes the raw names because the context sanitizes them itself and stamps the click time; a
    // blank name is stored as "unknown", the same value that is sent below.
    _uiContext->RecordButtonClicked(buttonName, screenName);
    const std::string buttonNameValue = UiAnalyticsContext::SanitizeUiValue(buttonName);
    const std::string screenNameValue = UiAnalyticsContext::SanitizeUiValue(screenName);
    SendMapped("ButtonClicked", {{"buttonName", buttonNameValue}, {"screenName", screenNameValue}});
}

}  // namespace ZAV::ThirdParty
