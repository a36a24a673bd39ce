/*
 * Connects the earned-currency game event to analytics, with no state beyond the two services held
 * in the base.
 */
#pragma once

#include "engine/di/Deps.h"
#include "events/handlers/IEarnVirtualCurrencyHandler.h"
#include "services/analytics/handlers/AnalyticsHandlerBase.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ZAV::ThirdParty {

// Private inheritance keeps the send helpers away from callers, who see just the event interface.
class EarnVirtualCurrencyAnalyticsHandler : public Runtime::Core::IEarnVirtualCurrencyHandler,
                                            private AnalyticsHandlerBase {
public:
    using Inject = Engine::Deps<IAnalyticsService, AnalyticsEventMappingService>;
    // Neither pointer may be null: the base dereferences both on each event without a check.
    EarnVirtualCurrencyAnalyticsHandler(std::shared_ptr<IAnalyticsService> analytics,
                                        std::shared_ptr<AnalyticsEventMappingService> mappingService);

    void OnEarnVirtualCurrency(const std::string& itemName, const std::string& virtualCurrencyName,
                               int32_t value) override;
};

}  // namespace ZAV::ThirdParty
