/*
 * Turns a virtual-currency spend into one analytics event, handing the item, the currency and the
 * amount to the shared base class.
 */
#include "services/analytics/handlers/SpendVirtualCurrencyAnalyticsHandler.h"

namespace ZAV::ThirdParty {

SpendVirtualCurrencyAnalyticsHandler::SpendVirtualCurrencyAnalyticsHandler(
    std::shared_ptr<IAnalyticsService> analytics, std::shared_ptr<AnalyticsEventMappingService> mappingService)
    : AnalyticsHandlerBase(std::move(analytics), std::move(mappingService)) {}

void SpendVirtualCurrencyAnalyticsHandler::OnSpendVirtualCurrency(const std::string& itemName,
                                                                  const std::string& virtualCurrencyName,
                                                                  int32_t value) {
    // The event name and parameter keys are plain strings, so renaming the method or its arguments
    // leaves the reported data unchanged.
    SendMapped("SpendVirtualCurrency",
               {{"itemName", itemName}, {"virtualCurrencyName", virtualCurrencyName}, {"value", value}});
}

}  // namespace ZAV::ThirdParty
