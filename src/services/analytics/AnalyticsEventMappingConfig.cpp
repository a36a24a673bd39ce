#include "services/analytics/AnalyticsEventMappingConfig.h"

#include "config/ConfigReader.h"

namespace ZAV::ThirdParty {

AnalyticsEventMappingConfig AnalyticsEventMappingConfig::Parse(std::string_view jsonText, const std::string& source) {
    Runtime::Utils::ConfigReader reader(jsonText, source);
    AnalyticsEventMappingConfig config;
    for (auto& entry : reader.ObjectList("events")) {
        EventConfig event;
        event.SourceEventName = entry.String("SourceEventName");
        event.AnalyticsEventName = entry.String("AnalyticsEventName");
        for (auto& parameter : entry.ObjectList("Parameters")) {
            ParameterMapping mapping;
            mapping.SourceName = parameter.String("SourceName");
            mapping.AnalyticsName = parameter.String("AnalyticsName");
            mapping.Include = parameter.Bool("Include", mapping.Include);
            parameter.WarnUnknownFields();
            event.Parameters.push_back(std::move(mapping));
        }
        entry.WarnUnknownFields();
        config.events.push_back(std::move(event));
    }
    reader.WarnUnknownFields();
    return config;
}

AnalyticsEventMappingConfig AnalyticsEventMappingConfig::Load(const std::filesystem::path& file) {
    return Parse(Runtime::Utils::ConfigReader::ReadFile(file), file.string());
}

}  // namespace ZAV::ThirdParty
