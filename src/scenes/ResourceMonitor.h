#pragma once
// Fixed call points where resource monitoring can be attached: the resource layer reports loads, unloads
// and usages here. Nothing records them in this game, so every query is empty.

#include "engine/assets/AssetType.h"
#include "scenes/ResourceId.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ZAV::Runtime::Services {

class ResourceMonitor {
public:
    enum class ResourceState { NotLoaded = 0, Loaded = 1, Released = 2 };
    enum class LogEventType { Loaded = 0, Unloaded = 1, OwnerAdded = 2, OwnerRemoved = 3 };
    using AssetKind = std::optional<Engine::AssetType>;

    struct Entry {
        ResourceId Id;
        std::string Address;
        AssetKind AssetType;
        int32_t RefCount = 0;
        std::chrono::system_clock::time_point LastLoaded;
        ResourceState State = ResourceState::NotLoaded;
        int64_t SizeBytes = 0;
        std::map<std::string, int32_t> Usage;
    };
    struct LogEntry {
        LogEventType EventType = LogEventType::Loaded;
        ResourceId Id;
        std::string Address;
        AssetKind AssetType;
        int32_t RefCount = 0;
        std::chrono::system_clock::time_point Timestamp;
        std::string Source;
        ResourceState State = ResourceState::NotLoaded;
        int64_t SizeBytes = 0;
    };

    static void NotifyLoaded(const ResourceId&, const std::string&, AssetKind, const std::string& = "", int64_t = 0) {}
    static void NotifyUnloaded(const ResourceId&, const std::string&, AssetKind, const std::string& = "") {}
    static void RegisterUsage(const ResourceId&, const std::string&) {}
    static void UnregisterUsage(const ResourceId&, const std::string&) {}
    static std::vector<Entry> GetEntriesSnapshot() { return {}; }
    static std::vector<LogEntry> GetHistorySnapshot(int = 200) { return {}; }
    static void ClearHistory() {}
    static int64_t GetTotalLoadedBytes() { return 0; }
};

}  // namespace ZAV::Runtime::Services
