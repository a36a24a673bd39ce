/*
 * Reports a silent guest login as a bare event name.
 */
#include "services/analytics/handlers/SilentLoginGuestAnalyticsHandler.h"

namespace ZAV::ThirdParty {

SilentLoginGuestAnalyticsHandler::SilentLoginGuestAnalyticsHandler(
    std::shared_ptr<IAnalyticsService> analytics, std::shared_ptr<AnalyticsEventMappingService> mappingService)
    : AnalyticsHandlerBase(std::move(analytics), std::move(mappingService)) {}

void SilentLoginGuestAnalyticsHandler::OnSilentLoginGuest() {
    // Goes through the mapping for its name, so this text is a source key rather than necessarily
    // the name sent.
    SendNameOnly("SilentLoginGuest");
}

}  // namespace ZAV::ThirdParty
