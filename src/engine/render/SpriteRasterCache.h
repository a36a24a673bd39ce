#pragma once
// Textures of sprites at the pixel size they are drawn. Vector sprites are rasterised once per size and
// kept until the pixel budget pushes out the least recently drawn; texture sprites are passed through.
// The cache belongs to one renderer at a time: drawing with another renderer empties it first.

#include "engine/render/Color.h"

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

struct SDL_Surface;

namespace Engine {

class IRenderer;
class Sprite;
class Texture;

struct SpriteTexture {
    std::shared_ptr<Texture> texture;
    RectF uv{0, 0, 1, 1};
};

class SpriteRasterCache {
public:
    explicit SpriteRasterCache(int64_t budgetPixels = 24LL * 1024 * 1024);

    // Width and height are clamped to 1..4096. The null renderer gets a stand-in without rasterising.
    SpriteTexture Get(IRenderer& renderer, const Sprite& sprite, int width, int height);

    struct Request {
        const Sprite* sprite;
        int width, height;
    };
    // Rasterises the vector art asked for that is not cached yet on worker threads (a large picture in
    // bands across several), then makes the textures here, on the main thread, so that the frame that
    // draws them finds them ready. Blocks until done; returns how many pictures were rasterised.
    int Prepare(IRenderer& renderer, const std::vector<Request>& requests);

    // A new frame begins. Textures pushed out during a frame stay alive until the next one begins, since
    // a recorded frame may still draw them.
    void NextFrame() {
        _framed = true;
        _retired.clear();
    }

    int64_t Rasterisations() const { return _rasterisations; }
    size_t Entries() const { return _entries.size(); }
    int64_t CachedPixels() const { return _pixels; }
    void Clear();

private:
    void Adopt(IRenderer& renderer);
    SpriteTexture Insert(IRenderer& renderer, uint64_t sprite, int width, int height, SDL_Surface* surface);

    struct Key {
        uint64_t sprite;
        int width, height;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<uint64_t>()(k.sprite * 1000003u ^ (static_cast<uint64_t>(k.width) << 20) ^
                                         static_cast<uint64_t>(k.height));
        }
    };
    struct Entry {
        Key key;
        std::shared_ptr<Texture> texture;
        int64_t pixels;
    };

    int64_t _budget;
    int64_t _pixels = 0;
    int64_t _rasterisations = 0;
    uint64_t _rendererId = 0;
    bool _framed = false;
    std::vector<std::shared_ptr<Texture>> _retired;
    std::list<Entry> _lru;  // front: most recently used
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> _entries;
};

}  // namespace Engine
