/*
 * Reads the JSON list of assets into entries and finds them again by key, GUID or atlas tag. Parse
 * checks each item, fills the fields its type calls for and throws at the first fault, so a caller
 * gets a complete catalogue or none. The entries sit in one vector in listed order, and the key
 * and GUID maps hold positions in it. The lookups return pointers into that vector, valid only
 * while the catalogue lives.
 */
#include "engine/assets/AssetCatalogue.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace Engine {

namespace {
std::string Text(const nlohmann::json& item, const char* field, bool required, const std::string& where) {
    auto it = item.find(field);
    if (it == item.end()) {
        if (required) throw std::runtime_error(where + " has no \"" + field + "\"");
        return {};
    }
    if (!it->is_string()) throw std::runtime_error(where + ": \"" + field + "\" is not a text");
    return it->get<std::string>();
}
}  // namespace

std::shared_ptr<AssetCatalogue> AssetCatalogue::Parse(std::string_view jsonText) {
    // Parsing runs with exceptions off, so broken JSON comes back as a discarded value and is
    // reported in the catalogue's own words.
    nlohmann::json root = nlohmann::json::parse(jsonText.begin(), jsonText.end(), nullptr, false);
    if (root.is_discarded()) throw std::runtime_error("the catalogue is not valid JSON");
    if (!root.is_object() || !root.contains("assets") || !root["assets"].is_array()) {
        throw std::runtime_error("the catalogue has no \"assets\" list");
    }
    auto catalogue = std::make_shared<AssetCatalogue>();
    size_t index = 0;
    for (const auto& item : root["assets"]) {
        // Items are named by position, counting from 0, until their key is known; after that the
        // key makes messages easier to place.
        std::string where = "asset #" + std::to_string(index++);
        if (!item.is_object()) throw std::runtime_error(where + " is not an object");
        AssetEntry entry;
        entry.key = Text(item, "key", true, where);
        if (entry.key.empty()) throw std::runtime_error(where + " has an empty key");
        where = "asset '" + entry.key + "'";
        std::string typeName = Text(item, "type", true, where);
        auto type = ParseAssetType(typeName);
        if (!type) throw std::runtime_error(where + " has the unknown type '" + typeName + "'");
        entry.type = *type;
        entry.guid = Text(item, "guid", false, where);
        // The type decides which fields are required. A type without a case of its own needs a
        // path.
        switch (entry.type) {
            case AssetType::Template:
                entry.target = Text(item, "template", true, where);
                break;
            case AssetType::Scene:
                entry.target = Text(item, "scene", true, where);
                break;
            case AssetType::SpriteAtlas: {
                entry.tag = Text(item, "tag", true, where);
                auto sprites = item.find("sprites");
                if (sprites == item.end() || !sprites->is_array()) {
                    throw std::runtime_error(where + " has no \"sprites\" list");
                }
                for (const auto& key : *sprites) {
                    if (!key.is_string()) throw std::runtime_error(where + ": a sprite key is not a text");
                    entry.sprites.push_back(key.get<std::string>());
                }
                break;
            }
            case AssetType::Font:
                entry.path = Text(item, "path", true, where);
                entry.boldPath = Text(item, "bold", false, where);
                break;
            default:
                entry.path = Text(item, "path", true, where);
                break;
        }
        // The position the entry will take once it is added below. Positions stay right while the
        // vector grows, whereas pointers into it could be left dangling.
        size_t slot = catalogue->_entries.size();
        if (!catalogue->_byKey.emplace(entry.key, slot).second) throw std::runtime_error(where + " is listed twice");
        // The GUID is optional and an empty one is not indexed, so any number of entries may go
        // without.
        if (!entry.guid.empty() && !catalogue->_byGuid.emplace(entry.guid, slot).second) {
            throw std::runtime_error(where + " repeats the GUID " + entry.guid);
        }
        // Moved last, because the maps and error messages above still read the entry's key and
        // GUID.
        catalogue->_entries.push_back(std::move(entry));
    }
    return catalogue;
}

const AssetEntry* AssetCatalogue::Find(std::string_view keyOrGuid) const {
    // A key goes before a GUID, so a text that is one entry's key and another's GUID finds the
    // entry with that key.
    if (auto it = _byKey.find(keyOrGuid); it != _byKey.end()) return &_entries[it->second];
    return FindByGuid(keyOrGuid);
}

const AssetEntry* AssetCatalogue::FindByGuid(std::string_view guid) const {
    if (guid.empty()) return nullptr;
    auto it = _byGuid.find(guid);
    return it == _byGuid.end() ? nullptr : &_entries[it->second];
}

const AssetEntry* AssetCatalogue::FindAtlasByTag(std::string_view tag) const {
    // A plain scan in listed order. Parse does not demand unique tags, so the first atlas with the
    // tag is the one returned.
    for (const auto& entry : _entries) {
        if (entry.type == AssetType::SpriteAtlas && entry.tag == tag) return &entry;
    }
    return nullptr;
}

}  // namespace Engine
