/*
 * Finds a sprite by linear scan; null entries are skipped and the first of duplicate names wins.
 */
#include "engine/assets/SpriteAtlas.h"

#include "engine/render/Sprite.h"

namespace Engine {

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
    for (const auto& sprite : _sprites) {
        if (sprite && sprite->Name() == name) return sprite;
    }
    return nullptr;
}

}  // namespace Engine
