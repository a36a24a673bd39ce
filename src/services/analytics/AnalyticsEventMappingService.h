#pragma once
// Turns a bus event's source name and parameters into the names analytics sends: by the authored entry
// when there is one, else as lower-case words joined by underscores. Main thread.

#include "engine/di/Deps.h"
#include "services/analytics/AnalyticsEventMappingConfig.h"
#include "services/analytics/IAnalyticsEventMappingService.h"

#include <memory>

namespace ZAV::ThirdParty {

class AnalyticsEventMappingService : public IAnalyticsEventMappingService {
public:
    using Inject = Engine::Deps<Engine::Optional<AnalyticsEventMappingConfig>>;
    // The configuration may be none: every name is then converted.
    explicit AnalyticsEventMappingService(std::shared_ptr<AnalyticsEventMappingConfig> config);

    std::string GetEventName(const std::string& sourceEventName) const override;
    AnalyticsParams MapParameters(const std::string& sourceEventName,
                                  const AnalyticsParams& sourceParams) const override;

    static std::string ConvertToSnakeCase(const std::string& input);

private:
    const EventConfig* FindEntry(const std::string& sourceEventName) const;

    std::shared_ptr<AnalyticsEventMappingConfig> _config;
};

}  // namespace ZAV::ThirdParty
