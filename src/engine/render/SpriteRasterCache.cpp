#include "engine/render/SpriteRasterCache.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <utility>

namespace Engine {

namespace {

// The rasteriser keeps the picture's proportions inside the size it is given; asking for the
// proportional size that covers both the width and the height keeps a stretched picture crisp.
float CoverScale(const Sprite& sprite, int width, int height) {
    return std::max(width / std::max(1.f, sprite.Width()), height / std::max(1.f, sprite.Height()));
}

SDL_Surface* RasteriseWhole(const std::string& svg, int width, int height) {
    SDL_RWops* rwops = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* surface = rwops ? IMG_LoadSizedSVG_RW(rwops, width, height) : nullptr;
    if (rwops) SDL_RWclose(rwops);
    return surface;
}

// The size handed to the rasteriser for a picture asked for at width x height.
void RasterPixels(const Sprite& sprite, int width, int height, int& rw, int& rh) {
    float cover = CoverScale(sprite, width, height);
    rw = std::clamp(static_cast<int>(std::lround(sprite.Width() * cover)), 1, 4096);
    rh = std::clamp(static_cast<int>(std::lround(sprite.Height() * cover)), 1, 4096);
}

SDL_Surface* Rasterise(const Sprite& sprite, int width, int height) {
    int rw = 0, rh = 0;
    RasterPixels(sprite, width, height, rw, rh);
    return RasteriseWhole(sprite.SvgText(), rw, rh);
}

int WorkerCount() {
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

}  // namespace

// Rasterises on threads of its own; the jobs carry copies of the documents, so a sprite may go while its
// picture is being made. Surfaces finished and not taken are freed with the workers.
class SpriteRasterCache::Workers {
public:
    struct Job {
        Key key;
        std::string svg, name;
        int width, height;
    };
    using Done = Finished;

    // SDL shares one pixel format among the surfaces of that format and frees it with the last: holding
    // the two the workers make from here keeps them made and freed by this thread alone.
    Workers() : _formats{SDL_AllocFormat(SDL_PIXELFORMAT_ABGR8888), SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888)} {}

    ~Workers() {
        {
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        _wake.notify_all();
        for (std::thread& t : _threads) t.join();
        for (Done& d : _done) SDL_FreeSurface(d.surface);
        for (SDL_PixelFormat* format : _formats) SDL_FreeFormat(format);
    }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    void Add(Job job) {
        {
            std::lock_guard lock(_mutex);
            _jobs.push_back(std::move(job));
            if (_threads.size() < static_cast<size_t>(WorkerCount()) && _jobs.size() > static_cast<size_t>(_idle)) {
                _threads.emplace_back([this] { Work(); });
            }
        }
        _wake.notify_one();
    }

    std::vector<Done> Take() {
        std::lock_guard lock(_mutex);
        return std::exchange(_done, {});
    }

private:
    void Work() {
        std::unique_lock lock(_mutex);
        for (;;) {
            ++_idle;
            _wake.wait(lock, [this] { return _stop || !_jobs.empty(); });
            --_idle;
            if (_stop) return;
            Job job = std::move(_jobs.front());
            _jobs.pop_front();
            lock.unlock();
            SDL_Surface* surface = RasteriseWhole(job.svg, job.width, job.height);
            // Textures are made from this format; converting here keeps a large picture's copy off the
            // main thread.
            if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
                SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
                SDL_FreeSurface(surface);
                surface = argb;
            }
            lock.lock();
            _done.push_back(Done{job.key, std::move(job.name), surface});
        }
    }

    SDL_PixelFormat* _formats[2];
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;
    std::vector<Done> _done;
    std::vector<std::thread> _threads;
    int _idle = 0;
    bool _stop = false;
};

SpriteRasterCache::SpriteRasterCache(int64_t budgetPixels) : _budget(budgetPixels) {}

SpriteRasterCache::~SpriteRasterCache() {
    for (Finished& f : _finished) SDL_FreeSurface(f.surface);
}

void SpriteRasterCache::Clear() {
    _entries.clear();
    _lru.clear();
    _pixels = 0;
}

void SpriteRasterCache::Adopt(IRenderer& renderer) {
    if (renderer.Id() != _rendererId) {
        Clear();
        _rendererId = renderer.Id();
    }
}

SpriteTexture SpriteRasterCache::Get(IRenderer& renderer, const Sprite& sprite, int width, int height) {
    if (!sprite.IsVector()) return SpriteTexture{sprite.SourceTexture(), sprite.UvRect()};
    Adopt(renderer);
    width = std::clamp(width, 1, 4096);
    height = std::clamp(height, 1, 4096);
    Key key{sprite.Id(), width, height};
    if (auto it = _entries.find(key); it != _entries.end()) {
        _lru.splice(_lru.begin(), _lru, it->second);
        return SpriteTexture{it->second->texture, RectF{0, 0, 1, 1}};
    }

    if (renderer.HasPixels() && !_wait) {
        if (_failed.count(key)) return {};
        Start(sprite, key);
        return Nearest(key);
    }
    SDL_Surface* surface = nullptr;
    if (renderer.HasPixels()) {
        surface = Rasterise(sprite, width, height);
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
    return Insert(renderer, sprite.Id(), width, height, surface);
}

SpriteTexture SpriteRasterCache::Insert(IRenderer& renderer, uint64_t sprite, int width, int height,
                                        SDL_Surface* surface) {
    auto texture = renderer.CreateTexture(surface);
    SDL_FreeSurface(surface);
    if (!texture) return {};
    Key key{sprite, width, height};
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

int SpriteRasterCache::Prepare(IRenderer& renderer, const std::vector<Request>& requests) {
    if (!renderer.HasPixels()) return 0;
    Adopt(renderer);
    std::vector<Request> missing;
    for (Request r : requests) {
        if (!r.sprite || !r.sprite->IsVector()) continue;
        r.width = std::clamp(r.width, 1, 4096);
        r.height = std::clamp(r.height, 1, 4096);
        Key key{r.sprite->Id(), r.width, r.height};
        if (_entries.count(key)) continue;
        if (!_wait) {
            if (!_failed.count(key)) Start(*r.sprite, key);
            continue;
        }
        bool duplicate = std::any_of(missing.begin(), missing.end(), [&](const Request& m) {
            return m.sprite->Id() == key.sprite && m.width == r.width && m.height == r.height;
        });
        if (!duplicate) missing.push_back(r);
    }
    if (missing.empty()) return 0;
    // The rasteriser is reentrant: each picture on a worker of its own (the first here), a few at a
    // time; textures are made only here, on the main thread.
    std::vector<std::future<SDL_Surface*>> surfaces(missing.size());
    std::vector<SDL_Surface*> ready(missing.size(), nullptr);
    size_t workers = static_cast<size_t>(WorkerCount());
    for (size_t first = 0; first < missing.size(); first += workers) {
        size_t end = std::min(missing.size(), first + workers);
        for (size_t i = first + 1; i < end; ++i) {
            Request r = missing[i];
            surfaces[i] = std::async(std::launch::async, [r] { return Rasterise(*r.sprite, r.width, r.height); });
        }
        ready[first] = Rasterise(*missing[first].sprite, missing[first].width, missing[first].height);
        for (size_t i = first + 1; i < end; ++i) ready[i] = surfaces[i].get();
    }
    int made = 0;
    for (size_t i = 0; i < missing.size(); ++i) {
        SDL_Surface* surface = ready[i];
        if (!surface) {
            Log::Warning("[SpriteRasterCache] cannot rasterise " + missing[i].sprite->Name());
            continue;
        }
        ++_rasterisations;
        ++made;
        Insert(renderer, missing[i].sprite->Id(), missing[i].width, missing[i].height, surface);
    }
    return made;
}

void SpriteRasterCache::Start(const Sprite& sprite, const Key& key) {
    if (!_pending.insert(key).second) return;
    if (!_workers) _workers = std::make_unique<Workers>();
    Workers::Job job{key, sprite.SvgText(), sprite.Name(), 0, 0};
    RasterPixels(sprite, key.width, key.height, job.width, job.height);
    _workers->Add(std::move(job));
}

SpriteTexture SpriteRasterCache::Nearest(const Key& key) {
    // Nearest by the ratio of the sizes, so that a picture twice as big and one half as big are as near.
    auto distance = [&](const Key& k) {
        return std::abs(std::log(static_cast<double>(k.width) / key.width)) +
               std::abs(std::log(static_cast<double>(k.height) / key.height));
    };
    auto best = _lru.end();
    for (auto it = _lru.begin(); it != _lru.end(); ++it) {
        if (it->key.sprite != key.sprite) continue;
        if (best == _lru.end() || distance(it->key) < distance(best->key)) best = it;
    }
    if (best == _lru.end()) return {};
    _lru.splice(_lru.begin(), _lru, best);
    return SpriteTexture{best->texture, RectF{0, 0, 1, 1}};
}

int SpriteRasterCache::Land(IRenderer& renderer) {
    if (!_workers || _pending.empty()) return 0;
    Adopt(renderer);
    for (Workers::Done& done : _workers->Take()) _finished.push_back(std::move(done));
    int landed = 0;
    int64_t made = 0;
    size_t next = 0;
    for (; next < _finished.size(); ++next) {
        Finished& done = _finished[next];
        if (done.surface && made > 0 && made + static_cast<int64_t>(done.surface->w) * done.surface->h > _landBudget)
            break;
        _pending.erase(done.key);
        if (!done.surface) {
            Log::Warning("[SpriteRasterCache] cannot rasterise " + done.name);
            _failed.insert(done.key);
            continue;
        }
        ++_rasterisations;
        if (_entries.count(done.key)) {
            SDL_FreeSurface(done.surface);
            continue;
        }
        made += static_cast<int64_t>(done.surface->w) * done.surface->h;
        Insert(renderer, done.key.sprite, done.key.width, done.key.height, done.surface);
        ++landed;
    }
    _finished.erase(_finished.begin(), _finished.begin() + static_cast<std::ptrdiff_t>(next));
    return landed;
}

}  // namespace Engine
