/*
 * Reports each opened screen along with the one opened before it, then remembers it for the next
 * event.
 */
#include "services/analytics/handlers/ScreenOpenedAnalyticsHandler.h"

namespace ZAV::ThirdParty {

ScreenOpenedAnalyticsHandler::ScreenOpenedAnalyticsHandler(std::shared_ptr<IAnalyticsService> analytics,
                                                           std::shared_ptr<AnalyticsEventMappingService> mappingService,
                                                           std::shared_ptr<UiAnalyticsContext> uiContext)
    : AnalyticsHandlerBase(std::move(analytics), std::move(mappingService)), _uiContext(std::move(uiContext)) {}

void ScreenOpenedAnalyticsHandler::OnScreenOpened(const std::string& screenName) {
    const std::string screenNameValue = UiAnalyticsContext::SanitizeUiValue(screenName);
    SendMapped("ScreenOpened", {{"screenName", screenNameValue}, {"prevScreenName", _uiContext->PreviousScreenName()}});
    // Must follow the send, or the event would name the new screen as its own predecessor. Opening
    // "Home" and then "Shop" sends "unknown" and then "Home" as the previous screen.
    _uiContext->RecordScreenOpened(screenName);
}

}  // namespace ZAV::ThirdParty
