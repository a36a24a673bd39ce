/*
 * Finds the analytics name for an event and for each of its parameters. Both lookups search the
 * configured entries first and fall back on converting the source name to snake case, so an event
 * or parameter nobody configured is still sent.
 */
#include "services/analytics/AnalyticsEventMappingService.h"

#include <cctype>

namespace ZAV::ThirdParty {

AnalyticsEventMappingService::AnalyticsEventMappingService(std::shared_ptr<AnalyticsEventMappingConfig> config)
    : _config(std::move(config)) {}

// Compares exactly, case included, and the first of duplicate entries wins. The pointer refers
// into the configuration's vector, so it holds only while that vector is unchanged.
const EventConfig* AnalyticsEventMappingService::FindEntry(const std::string& sourceEventName) const {
    if (_config == nullptr) return nullptr;
    for (const auto& entry : _config->Events()) {
        if (entry.SourceEventName == sourceEventName) return &entry;
    }
    return nullptr;
}

std::string AnalyticsEventMappingService::GetEventName(const std::string& sourceEventName) const {
    if (const EventConfig* entry = FindEntry(sourceEventName)) return entry->AnalyticsEventName;
    return ConvertToSnakeCase(sourceEventName);
}

AnalyticsParams AnalyticsEventMappingService::MapParameters(const std::string& sourceEventName,
                                                            const AnalyticsParams& sourceParams) const {
    const EventConfig* entry = FindEntry(sourceEventName);
    AnalyticsParams mapped;
    mapped.reserve(sourceParams.size());
    for (const auto& [name, value] : sourceParams) {
        const ParameterMapping* mapping = nullptr;
        if (entry != nullptr) {
            for (const auto& candidate : entry->Parameters) {
                if (candidate.SourceName == name) {
                    mapping = &candidate;
                    break;
                }
            }
        }
        // An unlisted parameter passes under its converted name; only a listed one with Include
        // false is dropped. The source order is kept.
        if (mapping == nullptr) {
            mapped.emplace_back(ConvertToSnakeCase(name), value);
        } else if (mapping->Include) {
            mapped.emplace_back(mapping->AnalyticsName, value);
        }
    }
    return mapped;
}

// Each capital after the first character gets its own underscore: "GameEnd" becomes "game_end",
// but "userID" becomes "user_i_d".
std::string AnalyticsEventMappingService::ConvertToSnakeCase(const std::string& input) {
    if (input.empty()) return input;
    std::string result;
    result.reserve(input.size() + 8);
    result.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(input[0]))));
    for (size_t i = 1; i < input.size(); ++i) {
        // The cast matters because std::isupper and std::tolower are undefined for negative char
        // values.
        const auto c = static_cast<unsigned char>(input[i]);
        if (std::isupper(c)) {
            result.push_back('_');
            result.push_back(static_cast<char>(std::tolower(c)));
        } else {
            result.push_back(static_cast<char>(c));
        }
    }
    return result;
}

}  // namespace ZAV::ThirdParty
