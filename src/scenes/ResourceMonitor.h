#pragma once
// Where the resource layer reports loads, unloads and usages, for the developer tools: the monitor keeps
// one entry per id (reference count, state, size, usage per tag) and a bounded history. Main thread.

#include "engine/core/AssetType.h"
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

    static void NotifyLoaded(const ResourceId& id, const std::string& address, AssetKind assetType,
                             const std::string& source = "", int64_t sizeBytes = 0);
    static void NotifyUnloaded(const ResourceId& id, const std::string& address, AssetKind assetType,
                               const std::string& source = "");
    static void RegisterUsage(const ResourceId& id, const std::string& tag);
    static void UnregisterUsage(const ResourceId& id, const std::string& tag);
    // Entries ordered by id.
    static std::vector<Entry> GetEntriesSnapshot();
    // The latest records, oldest first.
    static std::vector<LogEntry> GetHistorySnapshot(int maxRecords = 200);
    static void ClearHistory();
    static int64_t GetTotalLoadedBytes();
    // Forgets every entry and the history (tests, and a fresh start of the tools).
    static void Reset();
};

}  // namespace ZAV::Runtime::Services
