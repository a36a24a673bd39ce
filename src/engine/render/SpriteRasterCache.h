#pragma once
// Textures of sprites at the pixel size they are drawn. Vector sprites are rasterised once per size and
// kept until the pixel budget pushes out the least recently drawn; texture sprites are passed through.
// The cache belongs to one renderer at a time: drawing with another renderer empties it first.
//
// A cache that does not wait (a window's, whose frames follow the wall clock) never rasterises on the
// main thread: a size it lacks is started on its workers, and until it lands the nearest size of the same
// sprite already made is drawn in its place (or nothing, when there is none). Waiting caches (headless,
// where each frame must come out the same) rasterise before they return.

#include "engine/render/Color.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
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
    ~SpriteRasterCache();
    SpriteRasterCache(const SpriteRasterCache&) = delete;
    SpriteRasterCache& operator=(const SpriteRasterCache&) = delete;

    // Waiting is the default; a cache that stops waiting keeps what it has started.
    void SetWait(bool wait) { _wait = wait; }
    bool Waits() const { return _wait; }

    // Width and height are clamped to 1..4096. The null renderer gets a stand-in without rasterising.
    SpriteTexture Get(IRenderer& renderer, const Sprite& sprite, int width, int height);

    struct Request {
        const Sprite* sprite;
        int width, height;
    };
    // Rasterises the vector art asked for that is not cached yet on worker threads (a large picture in
    // bands across several), then makes the textures here, on the main thread, so that the frame that
    // draws them finds them ready. Blocks until done; returns how many pictures were rasterised. A cache
    // that does not wait only starts them (and returns 0): they land in a later frame.
    int Prepare(IRenderer& renderer, const std::vector<Request>& requests);

    // Makes the textures of the pictures the workers have finished; returns how many. Main thread, once a
    // frame before drawing. Making a texture costs the main thread in proportion to its pixels, so a frame
    // makes at most about the landing budget's pixels (always at least one picture); the rest wait for the
    // next frames, which Pending() asks for.
    int Land(IRenderer& renderer);
    void SetLandBudget(int64_t pixels) { _landBudget = pixels; }
    // Pictures started that have not landed yet: whoever draws asks for frames until they have.
    bool Pending() const { return !_pending.empty(); }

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
    class Workers;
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

    // Started on the workers and not landed; and what could not be rasterised, so that it is not started
    // again every frame.
    void Start(const Sprite& sprite, const Key& key);
    SpriteTexture Nearest(const Key& key);
    bool _wait = true;
    int64_t _landBudget = 512LL * 1024;
    std::unordered_set<Key, KeyHash> _pending;
    struct Finished {
        Key key;
        std::string name;
        SDL_Surface* surface;  // null when it could not be rasterised
    };
    std::vector<Finished> _finished;  // taken from the workers, waiting for a frame's landing budget
    std::unordered_set<Key, KeyHash> _failed;
    std::unique_ptr<Workers> _workers;
};

}  // namespace Engine
