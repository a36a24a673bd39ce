/*
 * Keeps one process-wide table of resources and a log of what happened to them. The notifying
 * methods first change the entry and then call Record, which copies the entry into the log, so
 * each record shows the state after its event. Reference counts follow loads and unloads, while
 * usage tags are counted separately and never change them. The snapshot methods return copies that
 * later events do not alter.
 */
#include "scenes/ResourceMonitor.h"

#include <algorithm>
#include <deque>

namespace ZAV::Runtime::Services {

namespace {

// Enough for a few scene changes; older records are dropped.
constexpr size_t MAX_HISTORY = 1000;

// The ordered map is what sorts the entries snapshot by id, and the deque lets old records leave
// cheaply from the front.
struct MonitorState {
    std::map<std::string, ResourceMonitor::Entry> entries;
    std::deque<ResourceMonitor::LogEntry> history;
};

// Built on first use, so a report made during static initialization still finds the state
// constructed.
MonitorState& State() {
    static MonitorState state;
    return state;
}

ResourceMonitor::Entry& EntryFor(const ResourceId& id) {
    // Creates a NotLoaded entry with no references for an unseen id, so even an unload of an
    // unknown id leaves an entry behind.
    ResourceMonitor::Entry& entry = State().entries[id.Value()];
    entry.Id = id;
    return entry;
}

void Record(ResourceMonitor::LogEventType type, const ResourceMonitor::Entry& entry, const std::string& source) {
    auto& history = State().history;
    history.push_back({type, entry.Id, entry.Address, entry.AssetType, entry.RefCount, std::chrono::system_clock::now(),
                       source, entry.State, entry.SizeBytes});
    while (history.size() > MAX_HISTORY) history.pop_front();
}

}  // namespace

void ResourceMonitor::NotifyLoaded(const ResourceId& id, const std::string& address, AssetKind assetType,
                                   const std::string& source, int64_t sizeBytes) {
    Entry& entry = EntryFor(id);
    entry.Address = address;
    entry.AssetType = assetType;
    ++entry.RefCount;
    entry.LastLoaded = std::chrono::system_clock::now();
    entry.State = ResourceState::Loaded;
    // A size of zero or less means the caller has none, and the last reported size stays.
    if (sizeBytes > 0) entry.SizeBytes = sizeBytes;
    Record(LogEventType::Loaded, entry, source);
}

void ResourceMonitor::NotifyUnloaded(const ResourceId& id, const std::string& address, AssetKind assetType,
                                     const std::string& source) {
    Entry& entry = EntryFor(id);
    // An empty address or an absent kind keeps what the load reported.
    if (!address.empty()) entry.Address = address;
    if (assetType) entry.AssetType = assetType;
    // Stops at zero, so surplus unloads cannot make the count negative and spoil the next load.
    // After two loads, the first unload leaves 1 and the state Loaded; the second makes it
    // Released.
    entry.RefCount = std::max(0, entry.RefCount - 1);
    if (entry.RefCount == 0) entry.State = ResourceState::Released;
    Record(LogEventType::Unloaded, entry, source);
}

void ResourceMonitor::RegisterUsage(const ResourceId& id, const std::string& tag) {
    if (tag.empty()) return;
    Entry& entry = EntryFor(id);
    ++entry.Usage[tag];
    Record(LogEventType::OwnerAdded, entry, tag);
}

void ResourceMonitor::UnregisterUsage(const ResourceId& id, const std::string& tag) {
    // Looks the id up without EntryFor, which would create an entry for an id never seen.
    auto found = State().entries.find(id.Value());
    if (found == State().entries.end()) return;
    Entry& entry = found->second;
    auto usage = entry.Usage.find(tag);
    if (usage == entry.Usage.end()) return;
    // A tag leaves the map with its last use, so the tags present are those still in use.
    if (--usage->second <= 0) entry.Usage.erase(usage);
    Record(LogEventType::OwnerRemoved, entry, tag);
}

std::vector<ResourceMonitor::Entry> ResourceMonitor::GetEntriesSnapshot() {
    std::vector<Entry> entries;
    entries.reserve(State().entries.size());
    for (const auto& [id, entry] : State().entries) entries.push_back(entry);
    return entries;
}

std::vector<ResourceMonitor::LogEntry> ResourceMonitor::GetHistorySnapshot(int maxRecords) {
    const auto& history = State().history;
    // A negative limit becomes 0 before the cast, which would otherwise turn it into a huge count.
    // With 5 records and a limit of 2, the last two are returned.
    const size_t count = std::min(history.size(), static_cast<size_t>(std::max(maxRecords, 0)));
    return {history.end() - static_cast<std::ptrdiff_t>(count), history.end()};
}

void ResourceMonitor::ClearHistory() {
    State().history.clear();
}

int64_t ResourceMonitor::GetTotalLoadedBytes() {
    int64_t total = 0;
    for (const auto& [id, entry] : State().entries) {
        // Released entries keep their size, so the state decides what counts. An entry adds its
        // size once, however many references it has.
        if (entry.State == ResourceState::Loaded) total += entry.SizeBytes;
    }
    return total;
}

void ResourceMonitor::Reset() {
    State().entries.clear();
    State().history.clear();
}

}  // namespace ZAV::Runtime::Services
