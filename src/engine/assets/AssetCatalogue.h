#pragma once
// The catalogue: which key (and, where given, which GUID) names which asset, its type and its file
// inside the asset folder. Read from the JSON file the facility's runtime data holds:
//
//   { "version": 1,
//     "assets": [
//       { "key": "art/ui/panel", "type": "sprite", "path": "art/ui/panel.svg", "guid": "6a1f..." },
//       { "key": "fonts/main", "type": "font", "path": "fonts/DejaVuSans.ttf", "bold": "fonts/DejaVuSans-Bold.ttf" },
//       { "key": "atlas/ui", "type": "sprite_atlas", "tag": "UI", "sprites": ["art/ui/panel"] },
//       { "key": "ui/Settings", "type": "template", "template": "ui/Settings" },
//       { "key": "scenes/InGame", "type": "scene", "scene": "Scenes/2_InGame_Scene.scene" } ] }
//
// Immutable once parsed; safe to read from any thread.

#include "engine/core/AssetType.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct AssetEntry {
    std::string key;
    AssetType type = AssetType::Json;
    // Relative to the asset folder; checked when the asset is loaded.
    std::string path;
    std::string guid;
    // Font: the bold face (may be empty).
    std::string boldPath;
    // Sprite atlas: its tag and the keys of its sprites.
    std::string tag;
    std::vector<std::string> sprites;
    // Template: the registered template; scene: the registered scene path.
    std::string target;
};

class AssetCatalogue {
public:
    // Throws std::runtime_error with a readable reason for malformed text, an unknown type, a missing
    // field or a key or GUID given twice.
    static std::shared_ptr<AssetCatalogue> Parse(std::string_view jsonText);

    // By key, else by GUID; null when neither matches.
    const AssetEntry* Find(std::string_view keyOrGuid) const;
    const AssetEntry* FindByGuid(std::string_view guid) const;
    // The first sprite atlas with this tag, or null.
    const AssetEntry* FindAtlasByTag(std::string_view tag) const;
    const std::vector<AssetEntry>& Entries() const { return _entries; }

private:
    std::vector<AssetEntry> _entries;
    std::map<std::string, size_t, std::less<>> _byKey;
    std::map<std::string, size_t, std::less<>> _byGuid;
};

}  // namespace Engine
