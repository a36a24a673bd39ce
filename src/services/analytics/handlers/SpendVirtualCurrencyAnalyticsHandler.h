/*
 * Declares the listener that carries virtual-currency spends from the game's event interface into
 * analytics. The analytics base is inherited privately, so outside code can use the object as an
 * event handler but not as an AnalyticsHandlerBase.
 */
#pragma once

#include "engine/di/Deps.h"
#include "events/handlers/ISpendVirtualCurrencyHandler.h"
#include "services/analytics/handlers/AnalyticsHandlerBase.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ZAV::ThirdParty {

class SpendVirtualCurrencyAnalyticsHandler : public Runtime::Core::ISpendVirtualCurrencyHandler,
                                             private AnalyticsHandlerBase {
public:
    using Inject = Engine::Deps<IAnalyticsService, AnalyticsEventMappingService>;
    // Takes the same two services, in the same order, as the Inject list.
    SpendVirtualCurrencyAnalyticsHandler(std::shared_ptr<IAnalyticsService> analytics,
                                         std::shared_ptr<AnalyticsEventMappingService> mappingService);

    void OnSpendVirtualCurrency(const std::string& itemName, const std::string& virtualCurrencyName,
                                int32_t value) override;
};

}  // namespace ZAV::ThirdParty
