#pragma once
// A font family as texts use it: a regular face, an optional bold face, their atlases per pixel size,
// and the sprite set that inline <sprite> tags draw from. Main thread only.

#include "engine/assets/AssetType.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace Engine {

class FontAtlas;
class SpriteAsset;

class FontAsset {
public:
    static constexpr AssetType ASSET_TYPE = AssetType::Font;

    // Null when the regular face cannot be opened (logged). Without a bold face, bold is synthesised.
    static std::shared_ptr<FontAsset> Load(std::string name, const std::filesystem::path& regular,
                                           const std::filesystem::path& bold = {});
    ~FontAsset();

    const std::string& Name() const { return _name; }
    // The atlas at this pixel size (1..512), opened on first use; null only if the face file went away.
    FontAtlas* Atlas(int pixelSize, bool bold);

    const std::shared_ptr<SpriteAsset>& Sprites() const { return _sprites; }
    void SetSprites(std::shared_ptr<SpriteAsset> sprites) { _sprites = std::move(sprites); }

private:
    FontAsset() = default;
    std::string _name;
    std::filesystem::path _regular, _bold;
    std::map<std::pair<int, bool>, std::unique_ptr<FontAtlas>> _atlases;
    std::shared_ptr<SpriteAsset> _sprites;
};

}  // namespace Engine
