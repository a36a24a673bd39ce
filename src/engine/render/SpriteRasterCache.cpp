#include "engine/render/SpriteRasterCache.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cmath>

namespace Engine {

SpriteRasterCache::SpriteRasterCache(int64_t budgetPixels) : _budget(budgetPixels) {}

void SpriteRasterCache::Clear() {
    _entries.clear();
    _lru.clear();
    _pixels = 0;
}

SpriteTexture SpriteRasterCache::Get(IRenderer& renderer, const Sprite& sprite, int width, int height) {
    if (!sprite.IsVector()) return SpriteTexture{sprite.SourceTexture(), sprite.UvRect()};
    if (renderer.Id() != _rendererId) {
        Clear();
        _rendererId = renderer.Id();
    }
    width = std::clamp(width, 1, 4096);
    height = std::clamp(height, 1, 4096);
    Key key{sprite.Id(), width, height};
    if (auto it = _entries.find(key); it != _entries.end()) {
        _lru.splice(_lru.begin(), _lru, it->second);
        return SpriteTexture{it->second->texture, RectF{0, 0, 1, 1}};
    }

    SDL_Surface* surface = nullptr;
    if (renderer.HasPixels()) {
        // The rasteriser keeps the picture's proportions inside the size it is given; asking for the
        // proportional size that covers both the width and the height keeps a stretched picture crisp.
        float scale = std::max(width / std::max(1.f, sprite.Width()), height / std::max(1.f, sprite.Height()));
        int rw = std::clamp(static_cast<int>(std::lround(sprite.Width() * scale)), 1, 4096);
        int rh = std::clamp(static_cast<int>(std::lround(sprite.Height() * scale)), 1, 4096);
        const std::string& svg = sprite.SvgText();
        SDL_RWops* rwops = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
        surface = rwops ? IMG_LoadSizedSVG_RW(rwops, rw, rh) : nullptr;
        if (rwops) SDL_RWclose(rwops);
        if (!surface) {
            Log::Warning("[SpriteRasterCache] cannot rasterise " + sprite.Name() + ": " + IMG_GetError());
            return {};
        }
        ++_rasterisations;
    } else {
        // No pixels are ever shown: a one-pixel stand-in keeps the draw path identical.
        surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surface) return {};
    }
    auto texture = renderer.CreateTexture(surface);
    SDL_FreeSurface(surface);
    if (!texture) return {};

    int64_t pixels = static_cast<int64_t>(texture->Width()) * texture->Height();
    _lru.push_front(Entry{key, texture, pixels});
    _entries.emplace(key, _lru.begin());
    _pixels += pixels;
    // The entry just made stays even when it alone is over the budget.
    while (_pixels > _budget && _lru.size() > 1) {
        auto& last = _lru.back();
        if (_framed) _retired.push_back(last.texture);
        _pixels -= last.pixels;
        _entries.erase(last.key);
        _lru.pop_back();
    }
    return SpriteTexture{texture, RectF{0, 0, 1, 1}};
}

}  // namespace Engine
