#pragma once
// What every analytics handler shares: the analytics service and the mapping service, and the two ways
// an event leaves (mapped parameters, or the name alone). Handlers keep no state of their own.

#include "services/IAnalyticsService.h"
#include "services/analytics/AnalyticsEventMappingService.h"

#include <memory>
#include <string>

namespace ZAV::ThirdParty {

class AnalyticsHandlerBase {
protected:
    AnalyticsHandlerBase(std::shared_ptr<IAnalyticsService> analytics,
                         std::shared_ptr<AnalyticsEventMappingService> mappingService)
        : _analytics(std::move(analytics)), _mappingService(std::move(mappingService)) {}

    void SendMapped(const std::string& sourceEventName, const AnalyticsParams& sourceParams) {
        const std::string eventName = _mappingService->GetEventName(sourceEventName);
        _analytics->SendEventWithParams(eventName, _mappingService->MapParameters(sourceEventName, sourceParams));
    }
    void SendNameOnly(const std::string& sourceEventName) {
        _analytics->SendCustomEvent(_mappingService->GetEventName(sourceEventName));
    }

    std::shared_ptr<IAnalyticsService> _analytics;
    std::shared_ptr<AnalyticsEventMappingService> _mappingService;
};

}  // namespace ZAV::ThirdParty
