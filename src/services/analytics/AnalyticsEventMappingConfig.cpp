/*
 * Turns the JSON text of the analytics renaming table into configuration objects, one per event,
 * each with its own list of parameter mappings; loading from disk only reads the file and hands
 * its text to the parser.
 */
#include "services/analytics/AnalyticsEventMappingConfig.h"

#include "config/ConfigReader.h"

namespace ZAV::ThirdParty {

AnalyticsEventMappingConfig AnalyticsEventMappingConfig::Parse(std::string_view jsonText, const std::string& source) {
    Runtime::Utils::ConfigReader reader(jsonText, source);
    AnalyticsEventMappingConfig config;
    config.events = reader.Objects<EventConfig>("events", [](Runtime::Utils::ConfigReader& entry, EventConfig& event) {
        entry.Read("SourceEventName", event.SourceEventName);
        entry.Read("AnalyticsEventName", event.AnalyticsEventName);
        // The inner callback reads from its own parameter object, not from the event entry around
        // it.
        event.Parameters = entry.Objects<ParameterMapping>(
            "Parameters", [](Runtime::Utils::ConfigReader& parameter, ParameterMapping& mapping) {
                parameter.Read("SourceName", mapping.SourceName);
                parameter.Read("AnalyticsName", mapping.AnalyticsName);
                parameter.Read("Include", mapping.Include);
            });
    });
    reader.WarnUnknownFields();
    return config;
}

AnalyticsEventMappingConfig AnalyticsEventMappingConfig::Load(const std::filesystem::path& file) {
    // The path goes along as the source name, which lets a parse error point to the file.
    return Parse(Runtime::Utils::ConfigReader::ReadFile(file), file.string());
}

}  // namespace ZAV::ThirdParty
