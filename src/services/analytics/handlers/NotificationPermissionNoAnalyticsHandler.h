/*
 * Declares the listener for a refused notification permission; the refusal is told by the event
 * itself, not by a parameter.
 */
#pragma once

#include "engine/di/Deps.h"
#include "events/handlers/INotificationPermissionNoHandler.h"
#include "services/analytics/handlers/AnalyticsHandlerBase.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ZAV::ThirdParty {

class NotificationPermissionNoAnalyticsHandler : public Runtime::Core::INotificationPermissionNoHandler,
                                                 private AnalyticsHandlerBase {
public:
    using Inject = Engine::Deps<IAnalyticsService, AnalyticsEventMappingService>;
    // The mapping service is needed even without parameters, because the sent name is still looked
    // up through it.
    NotificationPermissionNoAnalyticsHandler(std::shared_ptr<IAnalyticsService> analytics,
                                             std::shared_ptr<AnalyticsEventMappingService> mappingService);

    void OnNotificationPermissionNo() override;
};

}  // namespace ZAV::ThirdParty
