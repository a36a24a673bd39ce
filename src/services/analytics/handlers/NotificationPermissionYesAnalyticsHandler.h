/*
 * Declares the listener for a granted notification permission, the counterpart of the refusal
 * handler with its own event interface.
 */
#pragma once

#include "engine/di/Deps.h"
#include "events/handlers/INotificationPermissionYesHandler.h"
#include "services/analytics/handlers/AnalyticsHandlerBase.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ZAV::ThirdParty {

class NotificationPermissionYesAnalyticsHandler : public Runtime::Core::INotificationPermissionYesHandler,
                                                  private AnalyticsHandlerBase {
public:
    using Inject = Engine::Deps<IAnalyticsService, AnalyticsEventMappingService>;
    NotificationPermissionYesAnalyticsHandler(std::shared_ptr<IAnalyticsService> analytics,
                                              std::shared_ptr<AnalyticsEventMappingService> mappingService);

    // Holds no "already sent" flag: calling it twice sends the event twice, so the caller decides
    // how often it fires.
    void OnNotificationPermissionYes() override;
};

}  // namespace ZAV::ThirdParty
