/*
 * Opens glyph atlases on demand and keeps one per pixel size and weight; the asset owns them, so
 * pointers from Atlas last only as long as it does.
 */
#include "engine/text/FontAsset.h"

#include "engine/text/FontAtlas.h"
#include "engine/text/SpriteAsset.h"

#include <algorithm>

namespace Engine {

std::shared_ptr<FontAsset> FontAsset::Load(std::string name, const std::filesystem::path& regular,
                                           const std::filesystem::path& bold) {
    std::shared_ptr<FontAsset> asset(new FontAsset());
    asset->_name = std::move(name);
    asset->_regular = regular;
    asset->_bold = bold;
    // Opening one size now reports a missing file at load rather than at the first draw.
    if (!asset->Atlas(16, false)) return nullptr;
    return asset;
}

FontAsset::~FontAsset() = default;

FontAtlas* FontAsset::Atlas(int pixelSize, bool bold) {
    // Clamped before the key is built, so sizes 600 and 512 share one atlas.
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto key = std::make_pair(pixelSize, bold);
    if (auto it = _atlases.find(key); it != _atlases.end()) return it->second.get();
    std::unique_ptr<FontAtlas> atlas;
    if (bold && !_bold.empty()) atlas = FontAtlas::Open(_bold, pixelSize, false);
    // Also reached when the bold face fails to open; passing bold on then asks for synthetic bold.
    if (!atlas) atlas = FontAtlas::Open(_regular, pixelSize, bold);
    FontAtlas* raw = atlas.get();
    // A failure is not stored, so the next call tries again.
    if (atlas) _atlases.emplace(key, std::move(atlas));
    return raw;
}

}  // namespace Engine
