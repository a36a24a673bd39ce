/*
 * Finds sprites by position or name; an unknown name gives -1, which At answers with null, so the
 * calls can be chained.
 */
#include "engine/text/SpriteAsset.h"

#include "engine/render/Sprite.h"

namespace Engine {

std::shared_ptr<Sprite> SpriteAsset::At(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return _sprites[index];
}

int SpriteAsset::IndexOf(const std::string& name) const {
    for (int i = 0; i < Count(); ++i) {
        // Empty entries are passed over, and the first of two equal names wins.
        if (_sprites[i] && _sprites[i]->Name() == name) return i;
    }
    return -1;
}

}  // namespace Engine
