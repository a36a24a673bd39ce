/*
 * Declares the settings listener; turning a setting's value into text is left to the caller, as
 * the interface takes strings.
 */
#pragma once

#include "engine/di/Deps.h"
#include "events/handlers/ISettingsChangedHandler.h"
#include "services/analytics/handlers/AnalyticsHandlerBase.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ZAV::ThirdParty {

class SettingsChangedAnalyticsHandler : public Runtime::Core::ISettingsChangedHandler, private AnalyticsHandlerBase {
public:
    using Inject = Engine::Deps<IAnalyticsService, AnalyticsEventMappingService>;
    SettingsChangedAnalyticsHandler(std::shared_ptr<IAnalyticsService> analytics,
                                    std::shared_ptr<AnalyticsEventMappingService> mappingService);

    // Old value comes before new; both are strings, so a swap compiles and reverses the reported
    // change.
    void OnSettingsChanged(const std::string& settingName, const std::string& oldValue,
                           const std::string& newValue) override;
};

}  // namespace ZAV::ThirdParty
