/*
 * Reports earned currency as one mapped "EarnVirtualCurrency" event carrying the item, the
 * currency and the amount.
 */
#include "services/analytics/handlers/EarnVirtualCurrencyAnalyticsHandler.h"

namespace ZAV::ThirdParty {

EarnVirtualCurrencyAnalyticsHandler::EarnVirtualCurrencyAnalyticsHandler(
    std::shared_ptr<IAnalyticsService> analytics, std::shared_ptr<AnalyticsEventMappingService> mappingService)
    : AnalyticsHandlerBase(std::move(analytics), std::move(mappingService)) {}

void EarnVirtualCurrencyAnalyticsHandler::OnEarnVirtualCurrency(const std::string& itemName,
                                                                const std::string& virtualCurrencyName, int32_t value) {
    // Both names reach the mapping as received: an empty one is not replaced by "unknown" as in
    // the UI handlers, and a zero or negative amount is sent too.
    SendMapped("EarnVirtualCurrency",
               {{"itemName", itemName}, {"virtualCurrencyName", virtualCurrencyName}, {"value", value}});
}

}  // namespace ZAV::ThirdParty
