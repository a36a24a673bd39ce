/*
 * Declares the silent guest login listener, which adds nothing to the event but its name.
 */
#pragma once

#include "engine/di/Deps.h"
#include "events/handlers/ISilentLoginGuestHandler.h"
#include "services/analytics/handlers/AnalyticsHandlerBase.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ZAV::ThirdParty {

class SilentLoginGuestAnalyticsHandler : public Runtime::Core::ISilentLoginGuestHandler, private AnalyticsHandlerBase {
public:
    using Inject = Engine::Deps<IAnalyticsService, AnalyticsEventMappingService>;
    // Both services must be non-null, since the name-only send uses each of them without a check.
    SilentLoginGuestAnalyticsHandler(std::shared_ptr<IAnalyticsService> analytics,
                                     std::shared_ptr<AnalyticsEventMappingService> mappingService);

    void OnSilentLoginGuest() override;
};

}  // namespace ZAV::ThirdParty
