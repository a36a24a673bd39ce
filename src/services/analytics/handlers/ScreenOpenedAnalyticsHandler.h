/*
 * Declares the screen-open listener, whose events form a chain through the screen name kept in the
 * UI context.
 */
#pragma once

#include "engine/di/Deps.h"
#include "events/handlers/IScreenOpenedHandler.h"
#include "services/analytics/UiAnalyticsContext.h"
#include "services/analytics/handlers/AnalyticsHandlerBase.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ZAV::ThirdParty {

class ScreenOpenedAnalyticsHandler : public Runtime::Core::IScreenOpenedHandler, private AnalyticsHandlerBase {
public:
    using Inject = Engine::Deps<IAnalyticsService, AnalyticsEventMappingService, UiAnalyticsContext>;
    ScreenOpenedAnalyticsHandler(std::shared_ptr<IAnalyticsService> analytics,
                                 std::shared_ptr<AnalyticsEventMappingService> mappingService,
                                 std::shared_ptr<UiAnalyticsContext> uiContext);

    // Reopening the same screen is not filtered out: it sends an event whose current and previous
    // names are equal.
    void OnScreenOpened(const std::string& screenName) override;

private:
    // Holds the previous screen between calls; a fresh context would start the chain again at
    // "unknown".
    std::shared_ptr<UiAnalyticsContext> _uiContext;
};

}  // namespace ZAV::ThirdParty
