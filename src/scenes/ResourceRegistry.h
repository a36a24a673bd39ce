#pragma once
// Maps resource ids to where their assets come from. The last row of an id wins.

#include "scenes/ResourceEntry.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <unordered_map>
#include <vector>

namespace ZAV::Runtime::Services {

class ResourceRegistry {
public:
    ResourceRegistry() { _lookup.reserve(64); }
    explicit ResourceRegistry(std::vector<std::shared_ptr<ResourceEntry>> entries);

    // {"_entries": [{"_resourceId": "...", "_address": "...", "_assetLink": "<guid>"}]}; throws
    // std::runtime_error naming the field for a malformed document.
    static std::shared_ptr<ResourceRegistry> FromJson(const nlohmann::json& json);

    // The engine enabling the asset.
    void OnEnable() { BuildLookup(); }

    bool TryGet(const ResourceId& id, std::shared_ptr<ResourceEntry>& entry);
    const std::vector<std::shared_ptr<ResourceEntry>>& Entries() const { return _entries; }
    void AddOrUpdateEntry(std::shared_ptr<ResourceEntry> entry);
    bool RemoveEntry(const std::string& id);
    void ClearManualEntries();

private:
    void BuildLookup();

    std::vector<std::shared_ptr<ResourceEntry>> _entries;
    std::unordered_map<ResourceId, std::shared_ptr<ResourceEntry>> _lookup;
    bool _initialized = false;
};

}  // namespace ZAV::Runtime::Services
