/*
 * Holds the rows as an ordered list and derives from it a hash lookup by id. The list is the
 * source of truth: each method that edits it rebuilds the whole lookup before returning, and
 * TryGet builds it on first use if nothing has done so yet. Code that changes the rows in any
 * other way must call BuildLookup too, or searches keep answering from the old state.
 */
#include "scenes/ResourceRegistry.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace ZAV::Runtime::Services {

namespace {
// A missing field and a null one both give nullopt, which stays distinct from an empty text.
std::optional<std::string> OptionalText(const nlohmann::json& row, const char* field, const char* owner) {
    auto it = row.find(field);
    if (it == row.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) throw std::runtime_error(std::string(owner) + ": " + field + " must be text");
    return it->get<std::string>();
}
}  // namespace

ResourceRegistry::ResourceRegistry(std::vector<std::shared_ptr<ResourceEntry>> entries) : _entries(std::move(entries)) {
    _lookup.reserve(64);
}

std::shared_ptr<ResourceRegistry> ResourceRegistry::FromJson(const nlohmann::json& json) {
    if (!json.is_object()) throw std::runtime_error("ResourceRegistry: the document must be an object");
    std::vector<std::shared_ptr<ResourceEntry>> entries;
    if (auto list = json.find("_entries"); list != json.end()) {
        if (!list->is_array()) throw std::runtime_error("ResourceRegistry: _entries must be a list");
        for (const auto& row : *list) {
            if (row.is_null()) {
                // A null row keeps its place in the list; the lookup skips it.
                entries.push_back(nullptr);
                continue;
            }
            if (!row.is_object()) throw std::runtime_error("ResourceRegistry: an entry must be an object");
            auto link = OptionalText(row, "_assetLink", "ResourceRegistry");
            entries.push_back(std::make_shared<ResourceEntry>(
                OptionalText(row, "_resourceId", "ResourceRegistry"),
                OptionalText(row, "_address", "ResourceRegistry").value_or(std::string()),
                link ? std::make_shared<Engine::AssetReference>(*link) : nullptr));
        }
    }
    auto registry = std::make_shared<ResourceRegistry>(std::move(entries));
    // The lookup is built here, so the first TryGet on a parsed registry does not pay for it.
    registry->OnEnable();
    return registry;
}

void ResourceRegistry::BuildLookup() {
    _lookup.clear();
    for (const auto& row : _entries) {
        // Rows without a usable id stay in the list but cannot be found by TryGet.
        if (!row || !row->Id() || row->Id()->empty()) continue;
        // Assignment, unlike insert, lets a later row replace an earlier one with the same id.
        _lookup[row->GetResourceId()] = row;
    }
    _initialized = true;
}

bool ResourceRegistry::TryGet(const ResourceId& id, std::shared_ptr<ResourceEntry>& entry) {
    if (!_initialized) BuildLookup();
    auto it = _lookup.find(id);
    // A miss also clears the caller's pointer, so no result of an earlier search survives in it.
    entry = it == _lookup.end() ? nullptr : it->second;
    return entry != nullptr;
}

void ResourceRegistry::AddOrUpdateEntry(std::shared_ptr<ResourceEntry> entry) {
    if (!entry || !entry->Id() || entry->Id()->empty()) return;
    bool replaced = false;
    for (auto& row : _entries) {
        if (row && row->Id() == entry->Id()) {
            // Replacing in place keeps the row's position, and with it the order that settles
            // duplicates.
            row = entry;
            replaced = true;
            break;
        }
    }
    if (!replaced) _entries.push_back(std::move(entry));
    BuildLookup();
}

bool ResourceRegistry::RemoveEntry(const std::string& id) {
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
        if (*it && (*it)->Id() == id) {
            // Erasing invalidates the iterator, so the method returns at once and removes at most
            // one row, the first match.
            _entries.erase(it);
            BuildLookup();
            return true;
        }
    }
    return false;
}

void ResourceRegistry::ClearManualEntries() {
    _entries.clear();
    // The lookup shares ownership of the rows, so without this they would stay alive and findable.
    BuildLookup();
}

}  // namespace ZAV::Runtime::Services
