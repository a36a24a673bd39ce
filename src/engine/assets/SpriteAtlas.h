#pragma once
// A tagged set of sprites, looked up by sprite name.

#include "engine/assets/AssetType.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Sprite;

class SpriteAtlas {
public:
    static constexpr AssetType ASSET_TYPE = AssetType::SpriteAtlas;

    SpriteAtlas(std::string tag, std::vector<std::shared_ptr<Sprite>> sprites)
        : _tag(std::move(tag)), _sprites(std::move(sprites)) {}

    const std::string& Tag() const { return _tag; }
    int SpriteCount() const { return static_cast<int>(_sprites.size()); }
    const std::vector<std::shared_ptr<Sprite>>& Sprites() const { return _sprites; }
    // Null when no sprite has the name.
    std::shared_ptr<Sprite> GetSprite(const std::string& name) const;

private:
    std::string _tag;
    std::vector<std::shared_ptr<Sprite>> _sprites;
};

}  // namespace Engine
