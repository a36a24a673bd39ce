#include "engine/render/RecordingRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine {

namespace {

// A fast word-at-a-time mix; a difference in any byte changes the result.
uint64_t Mix(uint64_t h, uint64_t word) {
    h ^= word + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h *= 0xFF51AFD7ED558CCDull;
    return h ^ (h >> 29);
}

uint64_t HashBytes(uint64_t h, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        h = Mix(h, word);
    }
    uint64_t tail = 0;
    std::memcpy(&tail, bytes + i, size - i);
    return Mix(h, tail ^ (static_cast<uint64_t>(size) << 56));
}

template <typename T>
uint64_t HashValue(uint64_t h, const T& value) {
    return HashBytes(h, &value, sizeof(T));
}

bool Empty(const RectI& r) {
    return r.w <= 0 || r.h <= 0;
}

RectI Intersect(const RectI& a, const RectI& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return RectI{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

RectI Union(const RectI& a, const RectI& b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return RectI{x0, y0, x1 - x0, y1 - y0};
}

int64_t Area(const RectI& r) {
    return Empty(r) ? 0 : static_cast<int64_t>(r.w) * r.h;
}

bool SameRect(const RectI& a, const RectI& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Regions to repaint: overlapping or nearby ones merge, and past a handful everything merges into one,
// since each region costs a pass over the drawing.
void AddRegion(std::vector<RectI>& regions, RectI r) {
    if (Empty(r)) return;
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < regions.size(); ++i) {
            RectI u = Union(regions[i], r);
            if (Area(u) <= (Area(regions[i]) + Area(r)) * 5 / 4 + 64 * 64) {
                r = u;
                regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(i));
                merged = true;
                break;
            }
        }
    }
    regions.push_back(r);
    if (regions.size() > 8) {
        RectI all{};
        for (const RectI& each : regions) all = Union(all, each);
        regions.assign(1, all);
    }
}

}  // namespace

RecordingRenderer::RecordingRenderer(IRenderer& target) : IRenderer(target.Id()), _target(target) {}

void RecordingRenderer::Begin() {
    _vertices.clear();
    _indices.clear();
    _commands.clear();
    _items.clear();
    _clip.reset();
}

void RecordingRenderer::BeginItem() {
    _items.push_back(ItemMark{0x51ED270B27E4A1ull, RectI{}});
}

void RecordingRenderer::Add(Command command, float x0, float y0, float x1, float y1) {
    if (_items.empty()) BeginItem();
    RectI bounds{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1, 0, 0};
    bounds.w = static_cast<int>(std::ceil(x1)) + 1 - bounds.x;
    bounds.h = static_cast<int>(std::ceil(y1)) + 1 - bounds.y;
    bounds = Intersect(bounds, RectI{0, 0, _target.Width(), _target.Height()});
    if (command.clip) bounds = Intersect(bounds, *command.clip);
    if (Empty(bounds)) return;  // draws nothing
    command.bounds = bounds;

    ItemMark& item = _items.back();
    uint64_t h = item.hash;
    h = HashValue(h, static_cast<int>(command.kind));
    h = HashValue(h, command.texture ? command.texture->Serial() : 0);
    h = HashBytes(h, _vertices.data() + command.firstVertex, command.vertexCount * sizeof(Vertex));
    h = HashBytes(h, _indices.data() + command.firstIndex, command.indexCount * sizeof(int));
    h = HashValue(h, command.rect);
    h = HashValue(h, command.color);
    h = HashValue(h, command.degrees);
    RectI source = command.source.value_or(RectI{-1, -1, -1, -1});
    h = HashValue(h, source);
    RectI clip = command.clip.value_or(RectI{-1, -1, -1, -1});
    h = HashValue(h, clip);
    item.hash = h;
    item.bounds = Union(item.bounds, bounds);
    _commands.push_back(command);
}

void RecordingRenderer::FillRect(const RectF& rect, Color color) {
    Command c{Kind::Fill, nullptr, 0, 0, 0, 0, rect, std::nullopt, color, 0.0, _clip, {}};
    Add(c, rect.x, rect.y, rect.x + rect.w, rect.y + rect.h);
}

void RecordingRenderer::DrawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                                     std::span<const int> indices) {
    if (vertices.empty()) return;
    Command c{Kind::Geometry,
              texture,
              static_cast<uint32_t>(_vertices.size()),
              static_cast<uint32_t>(vertices.size()),
              static_cast<uint32_t>(_indices.size()),
              static_cast<uint32_t>(indices.size()),
              RectF{},
              std::nullopt,
              Color{},
              0.0,
              _clip,
              {}};
    _vertices.insert(_vertices.end(), vertices.begin(), vertices.end());
    _indices.insert(_indices.end(), indices.begin(), indices.end());
    float x0 = vertices[0].x, x1 = x0, y0 = vertices[0].y, y1 = y0;
    for (const Vertex& v : vertices) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    Add(c, x0, y0, x1, y1);
}

void RecordingRenderer::DrawTexture(const Texture& texture, std::optional<RectI> source, const RectF& destination,
                                    Color modulate, double degrees) {
    Command c{Kind::Copy, &texture, 0, 0, 0, 0, destination, source, modulate, degrees, _clip, {}};
    // Turned about its centre it stays inside the circle through its corners.
    float cx = destination.x + destination.w / 2, cy = destination.y + destination.h / 2;
    float r = degrees == 0.0 ? 0.f : std::sqrt(destination.w * destination.w + destination.h * destination.h) / 2;
    float hw = degrees == 0.0 ? destination.w / 2 : r, hh = degrees == 0.0 ? destination.h / 2 : r;
    Add(c, cx - hw, cy - hh, cx + hw, cy + hh);
}

void RecordingRenderer::Issue(const Command& c, const RectI& region) {
    RectI clip = c.clip ? Intersect(*c.clip, region) : region;
    clip = Intersect(clip, c.bounds);
    if (Empty(clip)) return;
    _target.SetClip(clip);
    switch (c.kind) {
        case Kind::Fill:
            _target.FillRect(c.rect, c.color);
            break;
        case Kind::Geometry:
            _target.DrawGeometry(c.texture, std::span<const Vertex>(_vertices.data() + c.firstVertex, c.vertexCount),
                                 std::span<const int>(_indices.data() + c.firstIndex, c.indexCount));
            break;
        case Kind::Copy:
            _target.DrawTexture(*c.texture, c.source, c.rect, c.color, c.degrees);
            break;
    }
}

RecordingRenderer::ReplayStats RecordingRenderer::Replay(Color clear, bool full) {
    int width = _target.Width(), height = _target.Height();
    RectI screen{0, 0, width, height};
    full = full || !_known || !(clear == _previousClear) || width != _previousWidth || height != _previousHeight;

    std::vector<RectI> regions;
    if (full) {
        regions.push_back(screen);
    } else {
        size_t count = std::max(_items.size(), _previous.size());
        for (size_t i = 0; i < count; ++i) {
            const ItemMark* now = i < _items.size() ? &_items[i] : nullptr;
            const ItemMark* before = i < _previous.size() ? &_previous[i] : nullptr;
            if (now && before && now->hash == before->hash && SameRect(now->bounds, before->bounds)) continue;
            if (before) AddRegion(regions, before->bounds);
            if (now) AddRegion(regions, now->bounds);
        }
    }

    ReplayStats stats;
    stats.full = full;
    for (const RectI& region : regions) {
        RectI r = Intersect(region, screen);
        if (Empty(r)) continue;
        ++stats.regions;
        stats.pixels += Area(r);
        _target.SetClip(r);
        _target.ClearRect(r, clear);
        for (const Command& c : _commands) {
            if (!Empty(Intersect(c.bounds, r))) Issue(c, r);
        }
    }
    _target.SetClip(std::nullopt);

    std::swap(_previous, _items);
    _known = true;
    _previousClear = clear;
    _previousWidth = width;
    _previousHeight = height;
    _last = stats;
    return stats;
}

}  // namespace Engine
