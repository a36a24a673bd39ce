/*
 * Declares the popup-open listener, a stateless handler that neither reads nor updates the UI
 * context.
 */
#pragma once

#include "engine/di/Deps.h"
#include "events/handlers/IPopupOpenedHandler.h"
#include "services/analytics/handlers/AnalyticsHandlerBase.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ZAV::ThirdParty {

class PopupOpenedAnalyticsHandler : public Runtime::Core::IPopupOpenedHandler, private AnalyticsHandlerBase {
public:
    using Inject = Engine::Deps<IAnalyticsService, AnalyticsEventMappingService>;
    PopupOpenedAnalyticsHandler(std::shared_ptr<IAnalyticsService> analytics,
                                std::shared_ptr<AnalyticsEventMappingService> mappingService);

    // Both arguments are strings, so swapped ones compile; the screen comes first.
    void OnPopupOpened(const std::string& screenName, const std::string& popupName) override;
};

}  // namespace ZAV::ThirdParty
