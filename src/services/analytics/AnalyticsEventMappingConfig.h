#pragma once
// The authored renaming of bus events and their parameters for analytics (assets/config).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ZAV::ThirdParty {

struct ParameterMapping {
    std::string SourceName;
    std::string AnalyticsName;
    bool Include = true;
};

struct EventConfig {
    std::string SourceEventName;
    std::string AnalyticsEventName;
    std::vector<ParameterMapping> Parameters;
};

struct AnalyticsEventMappingConfig {
    static constexpr std::string_view ASSET_PATH = "config/AnalyticsEventMappingConfig.json";

    std::vector<EventConfig> events;
    const std::vector<EventConfig>& Events() const { return events; }

    // Throw ZAV::Runtime::Utils::ConfigError naming the file and the field at fault.
    static AnalyticsEventMappingConfig Parse(std::string_view jsonText, const std::string& source);
    static AnalyticsEventMappingConfig Load(const std::filesystem::path& file);
};

}  // namespace ZAV::ThirdParty
