#pragma once

#include "services/analytics/AnalyticsValue.h"

#include <string>

namespace ZAV::ThirdParty {

class IAnalyticsEventMappingService {
public:
    virtual ~IAnalyticsEventMappingService() = default;

    virtual std::string GetEventName(const std::string& sourceEventName) const = 0;
    // `sourceParams` in the order the caller added them; the result keeps that order.
    virtual AnalyticsParams MapParameters(const std::string& sourceEventName,
                                          const AnalyticsParams& sourceParams) const = 0;
};

}  // namespace ZAV::ThirdParty
