/*
 * Declares the click handler, which both reports clicks and feeds the context that the popup and
 * overlay close handlers read.
 */
#pragma once

#include "engine/di/Deps.h"
#include "events/handlers/IButtonClickedHandler.h"
#include "services/analytics/UiAnalyticsContext.h"
#include "services/analytics/handlers/AnalyticsHandlerBase.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ZAV::ThirdParty {

class ButtonClickedAnalyticsHandler : public Runtime::Core::IButtonClickedHandler, private AnalyticsHandlerBase {
public:
    using Inject = Engine::Deps<IAnalyticsService, AnalyticsEventMappingService, UiAnalyticsContext>;
    ButtonClickedAnalyticsHandler(std::shared_ptr<IAnalyticsService> analytics,
                                  std::shared_ptr<AnalyticsEventMappingService> mappingService,
                                  std::shared_ptr<UiAnalyticsContext> uiContext);

    // `screenName` doubles as the click's context: a later close can report "CTA" only if its
    // popup or overlay name matches this value.
    void OnButtonClicked(const std::string& buttonName, const std::string& screenName) override;

private:
    // Must be the instance the close handlers hold; with a separate one they would see no click
    // and report "x".
    std::shared_ptr<UiAnalyticsContext> _uiContext;
};

}  // namespace ZAV::ThirdParty
