/*
 * Records a frame's draw calls as commands grouped into items, then draws on the target just the
 * parts that differ from the frame before. Begin comes first, then BeginItem and the draw calls,
 * then Replay, which matches the items' hashes and bounds against the previous list and turns
 * mismatches into regions. So that a change high up does not redraw what lies below it, the pixels
 * left by the lowest items are kept in a backdrop, tile by tile, and put back under the commands
 * above. Commands hold texture pointers, so the textures must live until Replay is done.
 */
#include "engine/render/RecordingRenderer.h"

#include "engine/render/Regions.h"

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
        // Copied rather than read through a cast pointer, since the data need not be aligned for a
        // 64-bit word.
        std::memcpy(&word, bytes + i, 8);
        h = Mix(h, word);
    }
    // At most seven bytes are left over, padded with zeros. The size goes into the top byte so
    // that inputs which pad to the same tail differ: one zero byte and two zero bytes both leave a
    // tail of 0, but mix in 1 and 2 there.
    uint64_t tail = 0;
    // Nothing to read may come as a null pointer (a frame of fills alone has no vertices).
    if (size > i) std::memcpy(&tail, bytes + i, size - i);
    return Mix(h, tail ^ (static_cast<uint64_t>(size) << 56));
}

// Hashes the raw bytes of the value, so a type with padding between its fields must not be passed:
// equal values could then hash apart and be redrawn for nothing.
template <typename T>
uint64_t HashValue(uint64_t h, const T& value) {
    return HashBytes(h, &value, sizeof(T));
}

using Regions::Area;
using Regions::Empty;
using Regions::Intersect;
using Regions::Union;

bool SameRect(const RectI& a, const RectI& b) {
    return Regions::Same(a, b);
}

void AddRegion(std::vector<RectI>& regions, RectI r) {
    Regions::Add(regions, r);
}

}  // namespace

// The target is held by reference and must outlive this renderer.
RecordingRenderer::RecordingRenderer(IRenderer& target) : IRenderer(target.Id()), _target(target) {}

// Forgets the commands of the last recording but not the previous items or the backdrop, which
// Replay compares against. It must run before each new recording, because Replay leaves an older
// item list in _items.
void RecordingRenderer::Begin() {
    _vertices.clear();
    _indices.clear();
    _commands.clear();
    _items.clear();
    _clip.reset();
}

// Starts from a fixed hash, so that the same commands give the same hash in two frames. An item's
// commands run from firstCommand up to the next item's firstCommand; an item that draws nothing
// has the same firstCommand as the one after it.
void RecordingRenderer::BeginItem() {
    _items.push_back(ItemMark{0x51ED270B27E4A1ull, RectI{}, _commands.size()});
}

// Files one command under the current item, with the pixel bounds it can touch. The box is rounded
// outwards and grown by a pixel on every side: from 10.2 to 20.5 it starts at 9 and ends at 22, 13
// wide. Bounds are then cut to the screen and the clip, which later tests rely on.
void RecordingRenderer::Add(Command command, float x0, float y0, float x1, float y1) {
    if (_items.empty()) BeginItem();
    RectI bounds{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1, 0, 0};
    bounds.w = static_cast<int>(std::ceil(x1)) + 1 - bounds.x;
    bounds.h = static_cast<int>(std::ceil(y1)) + 1 - bounds.y;
    bounds = Intersect(bounds, RectI{0, 0, _target.Width(), _target.Height()});
    if (command.clip) bounds = Intersect(bounds, *command.clip);
    // It is left out of the hash too, so an item that changes just outside the screen or its clip
    // does not count as changed.
    if (Empty(bounds)) return;  // draws nothing
    command.bounds = bounds;

    // An item shows once one of its commands has some alpha. Items that do not show are passed
    // over when tiles are marked or dropped.
    ItemMark& item = _items.back();
    switch (command.kind) {
        case Kind::Fill:
        case Kind::Copy:
            item.shows = item.shows || command.color.a > 0;
            break;
        case Kind::Geometry:
            // Geometry carries its colours in the vertices; the command's own colour is a filler
            // here.
            for (uint32_t i = 0; i < command.vertexCount && !item.shows; ++i) {
                item.shows = _vertices[command.firstVertex + i].color.a > 0;
            }
            break;
    }
    uint64_t h = item.hash;
    h = HashValue(h, static_cast<int>(command.kind));
    // The address would not do as the texture's mark: a new texture can be allocated where a freed
    // one was.
    h = HashValue(h, command.texture ? command.texture->Serial() : 0);
    h = HashBytes(h, _vertices.data() + command.firstVertex, command.vertexCount * sizeof(Vertex));
    h = HashBytes(h, _indices.data() + command.firstIndex, command.indexCount * sizeof(int));
    h = HashValue(h, command.rect);
    h = HashValue(h, command.color);
    h = HashValue(h, command.degrees);
    // A rectangle of -1s stands for "no source", so that it hashes apart from a source of all
    // zeros. The clip below is treated the same way.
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

// Copies the caller's vertices and indices into arrays shared by the whole frame, so the spans may
// go away after the call. The indices stay relative to the command's own first vertex, since Issue
// hands the target a span that begins there.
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
    // The copies must be in place before Add runs, because it reads the vertices back for the
    // alpha test and the hash.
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
    // A 30 by 40 destination has a diagonal of 50, so r is 25 and the turned picture's box is 50
    // by 50 about the centre, whatever the angle. Without a turn the half sizes give back the
    // destination itself.
    float r = degrees == 0.0 ? 0.f : std::sqrt(destination.w * destination.w + destination.h * destination.h) / 2;
    float hw = degrees == 0.0 ? destination.w / 2 : r, hh = degrees == 0.0 ? destination.h / 2 : r;
    Add(c, cx - hw, cy - hh, cx + hw, cy + hh);
}

// Draws one command inside the region, its own clip and its bounds together. Keeping to the region
// matters for translucent commands, which would blend a second time over pixels that are already
// finished. The target is left with this clip; Replay lifts it at the end.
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

// Turns a range of items into a range of commands: it ends where item `to` begins, or at the last
// command when there is no such item.
void RecordingRenderer::IssueItems(size_t from, size_t to, const RectI& region) {
    if (from >= to || from >= _items.size()) return;
    IssueCommands(_items[from].firstCommand, to < _items.size() ? _items[to].firstCommand : _commands.size(), region);
}

void RecordingRenderer::IssueCommands(size_t from, size_t to, const RectI& region) {
    // What comes before a command that covers the screen is drawn over whole: it is not drawn at all.
    if (_cover != NONE && _coverCommand > from && _coverCommand < to) from = _coverCommand;
    for (size_t i = from; i < to; ++i) {
        if (!Empty(Intersect(_commands[i].bounds, region))) Issue(_commands[i], region);
    }
}

// Tells whether the command is one plain rectangle of colour over the whole region, and gives its
// colour. The colour may be translucent, so callers check the alpha themselves, and it means
// nothing when the result is false. The bounds test is a quick way out; as bounds are a pixel
// larger than what is drawn, SoftBlit::Covers decides on the exact rectangle.
bool RecordingRenderer::CoveringFill(const Command& c, const RectI& region, Color& color) {
    if (!SameRect(Intersect(c.bounds, region), region)) return false;
    if (c.clip && !SameRect(Intersect(*c.clip, region), region)) return false;
    RectF rect;
    if (c.kind == Kind::Fill) {
        rect = c.rect;
        color = c.color;
    } else if (c.kind == Kind::Geometry && !c.texture) {
        _quads.clear();
        if (!SoftBlit::AsQuads(std::span<const Vertex>(_vertices.data() + c.firstVertex, c.vertexCount),
                               std::span<const int>(_indices.data() + c.firstIndex, c.indexCount), _quads) ||
            _quads.size() != 1) {
            return false;
        }
        rect = _quads[0].rect;
        color = _quads[0].color;
    } else {
        return false;
    }
    return SoftBlit::Covers(rect, region);
}

// Describes a command as one upright rectangle with an optional picture, the form PutBackUnder can
// blend by itself. A turned copy, or geometry that is not exactly one quad, gives false. The lead
// points into _commands, so it is good only until the next recording.
bool RecordingRenderer::LeadOf(const Command& c, Lead& lead) {
    lead = Lead{&c, c.rect, c.color, nullptr, {}};
    switch (c.kind) {
        case Kind::Fill:
            return true;
        case Kind::Copy:
            if (c.degrees != 0.0) return false;
            lead.texture = c.texture;
            lead.texels =
                c.source ? RectF{static_cast<float>(c.source->x), static_cast<float>(c.source->y),
                                 static_cast<float>(c.source->w), static_cast<float>(c.source->h)}
                         : RectF{0, 0, static_cast<float>(c.texture->Width()), static_cast<float>(c.texture->Height())};
            return true;
        case Kind::Geometry:
            _quads.clear();
            if (!SoftBlit::AsQuads(std::span<const Vertex>(_vertices.data() + c.firstVertex, c.vertexCount),
                                   std::span<const int>(_indices.data() + c.firstIndex, c.indexCount), _quads) ||
                _quads.size() != 1) {
                return false;
            }
            lead.rect = _quads[0].rect;
            lead.color = _quads[0].color;
            lead.texture = c.texture;
            if (c.texture) {
                const float w = static_cast<float>(c.texture->Width()), h = static_cast<float>(c.texture->Height());
                const RectF& uv = _quads[0].uv;
                // UVs are fractions of the texture: a uv.x of 0.25 on a texture 128 wide becomes
                // texel 32.
                lead.texels = RectF{uv.x * w, uv.y * h, uv.w * w, uv.h * h};
            }
            return true;
    }
    return false;
}

// Brings the backdrop up to date with the new items, position by position. Where one changed, the
// tiles under both its old and its new bounds are dropped, as the old picture must go and the new
// one is not in them yet. False means the backdrop is of no more use: it is empty, has more items
// than the frame, was made for another clear colour or size, or lost its last tile. The caller
// then empties it.
bool RecordingRenderer::BackdropHolds(Color clear) {
    Backdrop& b = _backdrop;
    if (b.items.empty() || b.items.size() > _items.size() || !(b.clear == clear) || b.width != _target.Width() ||
        b.height != _target.Height()) {
        return false;
    }
    constexpr int T = Backdrop::TILE;
    bool dropped = false;
    const auto drop = [&](const ItemMark& item) {
        const RectI r = Intersect(item.bounds, RectI{0, 0, b.width, b.height});
        if (!item.shows || Empty(r)) return;
        // The last tile is found from the last pixel inside: a rectangle from T + 1 that is T wide
        // ends at pixel 2T and touches tiles 1 and 2.
        for (int ty = r.y / T; ty <= (r.y + r.h - 1) / T; ++ty) {
            for (int tx = r.x / T; tx <= (r.x + r.w - 1) / T; ++tx) {
                b.kept[static_cast<size_t>(ty) * static_cast<size_t>(b.columns) + static_cast<size_t>(tx)] = false;
            }
        }
        dropped = true;
    };
    // Under a cover that was kept as it is, the pixels kept are the cover's whatever changed under it.
    const bool covered = _cover != NONE && _cover < b.items.size() && SameItem(b.items[_cover], _items[_cover]);
    for (size_t i = 0; i < b.items.size(); ++i) {
        if (SameItem(b.items[i], _items[i])) continue;
        if (covered && i < _cover) {
            // The item is still replaced by its new state, or it would count as changed again in
            // the next frame.
            b.items[i] = _items[i];
            continue;
        }
        drop(b.items[i]);
        drop(_items[i]);
        b.items[i] = _items[i];
    }
    return !dropped || std::find(b.kept.begin(), b.kept.end(), true) != b.kept.end();
}

// Sets up a backdrop for the first `items` items with no tile kept yet; PaintBackdrop and
// KeepFrameUnderNothing fill it in. Until a tile is marked as kept, its pixels are leftovers.
void RecordingRenderer::StartBackdrop(size_t items, Color clear) {
    Backdrop& b = _backdrop;
    b.width = _target.Width();
    b.height = _target.Height();
    // Rounded up, so a width of 2T + 1 has three columns, the last one a single pixel wide. Code
    // that works on tiles therefore cuts them to the width and height.
    b.columns = (b.width + Backdrop::TILE - 1) / Backdrop::TILE;
    b.rows = (b.height + Backdrop::TILE - 1) / Backdrop::TILE;
    b.kept.assign(static_cast<size_t>(b.columns) * static_cast<size_t>(b.rows), false);
    b.plain.assign(b.kept.size(), false);
    b.colours.assign(b.kept.size(), 0);
    b.pixels.resize(static_cast<size_t>(b.width) * static_cast<size_t>(b.height));
    b.items.assign(_items.begin(), _items.begin() + static_cast<std::ptrdiff_t>(items));
    b.clear = clear;
}

// Copies a region between the target's frame and the backdrop: out of the frame when `out` is
// true, else back into it. It returns false, with nothing copied, when the target gives no pixels.
// Copying out does not mark tiles as kept; that is left to the callers, who know whether whole
// tiles were drawn.
bool RecordingRenderer::CopyBackdrop(const RectI& region, bool out) {
    int pitch = 0;
    uint32_t* pixels = _target.KeptPixels(pitch);
    if (!pixels) return false;
    const size_t width = static_cast<size_t>(_backdrop.width);
    const size_t rowBytes = static_cast<size_t>(region.w) * sizeof(uint32_t);
    if (out) StartColours(region);
    for (int y = region.y; y < region.y + region.h; ++y) {
        // The target's pitch is in bytes, so the row is found through a char pointer; the
        // backdrop's rows follow one another without gaps and are counted in pixels.
        uint32_t* frame =
            reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(pixels) + static_cast<ptrdiff_t>(y) * pitch) + region.x;
        uint32_t* kept = _backdrop.pixels.data() + static_cast<size_t>(y) * width + static_cast<size_t>(region.x);
        if (out) {
            std::memcpy(kept, frame, rowBytes);
            NoteColoursOfRow(region, y);
        } else {
            std::memcpy(frame, kept, rowBytes);
        }
    }
    if (out) {
        EndColours(region);
    } else {
        _target.KeptPixelsWritten(region);
    }
    return true;
}

// The tiles of a region being kept are looked at row by row as each row is copied, while the row is still
// in the cache: a second pass over all of it afterwards would read back from memory what was just written.
void RecordingRenderer::StartColours(const RectI& r) {
    Backdrop& b = _backdrop;
    constexpr int T = Backdrop::TILE;
    for (int ty = r.y / T; ty * T < r.y + r.h; ++ty) {
        const int top = ty * T, bottom = std::min(top + T, b.height);
        for (int tx = r.x / T; tx * T < r.x + r.w; ++tx) {
            const int left = tx * T, right = std::min(left + T, b.width);
            // A tile only partly kept over here holds pixels of two keepings: it is not taken as plain.
            b.plain[static_cast<size_t>(ty) * static_cast<size_t>(b.columns) + static_cast<size_t>(tx)] =
                top >= r.y && bottom <= r.y + r.h && left >= r.x && right <= r.x + r.w;
        }
    }
}

// Narrows down which tiles are of one colour as a row arrives. Rows must come from top to bottom,
// because a tile's colour is taken from its top row and the rows below are compared with it.
void RecordingRenderer::NoteColoursOfRow(const RectI& r, int y) {
    Backdrop& b = _backdrop;
    constexpr int T = Backdrop::TILE;
    const int ty = y / T;
    const bool top = y == ty * T;
    const uint32_t* row = b.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(b.width);
    const size_t first = static_cast<size_t>(ty) * static_cast<size_t>(b.columns);
    for (int tx = r.x / T; tx * T < r.x + r.w; ++tx) {
        const size_t tile = first + static_cast<size_t>(tx);
        if (!b.plain[tile]) continue;
        const int left = tx * T, right = std::min(left + T, b.width);
        // A tile wholly inside starts on a row of this region: its first pixel is its colour.
        if (top) b.colours[tile] = row[left];
        const uint32_t colour = b.colours[tile];
        // The differing bits are gathered without leaving the loop early: the result is 0 only if
        // every pixel equals the colour. A single pixel of 0xFF000001 against 0xFF000000 leaves 1,
        // and the tile is no longer plain.
        uint32_t differs = 0;
        for (int x = left; x < right; ++x) differs |= row[x] ^ colour;
        b.plain[tile] = differs == 0;
    }
}

void RecordingRenderer::EndColours(const RectI& r) {
    Backdrop& b = _backdrop;
    constexpr int T = Backdrop::TILE;
    const size_t width = static_cast<size_t>(b.width);
    for (int ty = r.y / T; ty * T < r.y + r.h; ++ty) {
        for (int tx = r.x / T; tx * T < r.x + r.w; ++tx) {
            const size_t tile = static_cast<size_t>(ty) * static_cast<size_t>(b.columns) + static_cast<size_t>(tx);
            if (!b.plain[tile])
                b.colours[tile] = b.pixels[static_cast<size_t>(ty * T) * width + static_cast<size_t>(tx * T)];
        }
    }
}

// Puts back a run of plain tiles without reading the backdrop's pixels. The colour is a raw pixel
// taken from the frame earlier, so it is written as it is, with no conversion.
bool RecordingRenderer::FillBackdrop(const RectI& region, uint32_t colour) {
    int pitch = 0;
    uint32_t* pixels = _target.KeptPixels(pitch);
    if (!pixels) return false;
    for (int y = region.y; y < region.y + region.h; ++y) {
        uint32_t* frame =
            reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(pixels) + static_cast<ptrdiff_t>(y) * pitch);
        std::fill_n(frame + region.x, region.w, colour);
    }
    _target.KeptPixelsWritten(region);
    return true;
}

// Puts the kept pixels back and blends the lead command over them in the same pass, so that pixels
// under the command are not first copied and then read again. A non-null `colour` says that
// everything kept in the region is that colour. False is returned before anything is written, so
// the caller can still copy and draw in two steps.
bool RecordingRenderer::PutBackUnder(const RectI& region, const Lead& lead, const uint32_t* colour) {
    const Backdrop& b = _backdrop;
    int pitch = 0;
    uint32_t* pixels = _target.KeptPixels(pitch);
    if (!pixels) return false;
    int texturePitch = 0;
    const uint32_t* texels = lead.texture ? _target.TexturePixels(*lead.texture, texturePitch) : nullptr;
    if (lead.texture && !texels) return false;
    // The command draws inside its clip only (as `Issue` clips it); the rest of the region is put back as kept.
    const Command& c = *lead.command;
    RectI clip = Intersect(c.clip ? Intersect(*c.clip, region) : region, c.bounds);
    // A clip without rows sends each row below down the path that puts it back whole.
    if (Empty(clip)) clip = RectI{region.x, region.y, 0, 0};
    const size_t width = static_cast<size_t>(b.width);
    for (int y = region.y; y < region.y + region.h; ++y) {
        uint32_t* frame =
            reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(pixels) + static_cast<ptrdiff_t>(y) * pitch);
        if (colour) {
            if (y < clip.y || y >= clip.y + clip.h) {
                std::fill_n(frame + region.x, region.w, *colour);
                continue;
            }
            std::fill(frame + region.x, frame + clip.x, *colour);
            std::fill(frame + clip.x + clip.w, frame + region.x + region.w, *colour);
            continue;
        }
        const uint32_t* kept = b.pixels.data() + static_cast<size_t>(y) * width;
        if (y < clip.y || y >= clip.y + clip.h) {
            std::copy_n(kept + region.x, region.w, frame + region.x);
            continue;
        }
        std::copy(kept + region.x, kept + clip.x, frame + region.x);
        std::copy(kept + clip.x + clip.w, kept + region.x + region.w, frame + clip.x + clip.w);
    }
    if (!Empty(clip)) {
        const SoftBlit::Target target{pixels, pitch, b.width, b.height, clip};
        // The kept pixels have the frame's size, so the same coordinates serve for both. The pitch
        // is in bytes, four to a pixel.
        const SoftBlit::Source under{b.pixels.data(), b.width * 4, b.width, b.height};
        if (lead.texture) {
            const SoftBlit::Source picture{texels, texturePitch, lead.texture->Width(), lead.texture->Height()};
            if (colour) {
                SoftBlit::CopyOver(target, *colour, lead.rect, picture, lead.texels, lead.color);
            } else {
                SoftBlit::CopyOver(target, under, lead.rect, picture, lead.texels, lead.color);
            }
        } else if (colour) {
            SoftBlit::FillOver(target, *colour, lead.rect, lead.color);
        } else {
            SoftBlit::FillOver(target, under, lead.rect, lead.color);
        }
    }
    // Gives back what TexturePixels lent; the early returns above come before any texels are held.
    if (lead.texture) _target.ReleaseTexturePixels(*lead.texture);
    _target.KeptPixelsWritten(region);
    return true;
}

// Leaves the region showing the backdrop's items, with the lead command over them if there is one.
// Kept tiles are put back; the others are cleared, drawn from the first item and then kept for
// later frames. `drawn` grows by the area drawn afresh, and the result tells whether anything was
// put back.
bool RecordingRenderer::PaintBackdrop(const RectI& region, Color clear, int64_t& drawn, const Lead* lead) {
    Backdrop& b = _backdrop;
    constexpr int T = Backdrop::TILE;
    const int tx0 = region.x / T, tx1 = (region.x + region.w - 1) / T;
    const int ty0 = region.y / T, ty1 = (region.y + region.h - 1) / T;
    // Runs of tiles along each row, kept or not, merged with the same run of the row above: a region
    // that moved a little since the last frame is a few strips to draw and one block to put back.
    // Kept tiles of one colour make runs of their own, put back from that colour.
    struct Run {
        RectI rect;
        bool kept;
        bool plain = false;
        uint32_t colour = 0;
        bool Like(const Run& o) const { return kept == o.kept && plain == o.plain && colour == o.colour; }
    };
    const auto tileRun = [&](int tx, int ty) {
        const size_t tile = static_cast<size_t>(ty) * static_cast<size_t>(b.columns) + static_cast<size_t>(tx);
        const bool plain = b.kept[tile] && b.plain[tile];
        // The colour counts for plain tiles only. It is 0 for the others, so that tiles of mixed
        // pixels still join into one run.
        return Run{RectI{}, b.kept[tile], plain, plain ? b.colours[tile] : 0};
    };
    std::vector<Run> runs, row;
    for (int ty = ty0; ty <= ty1; ++ty) {
        row.clear();
        for (int tx = tx0; tx <= tx1;) {
            Run run = tileRun(tx, ty);
            int end = tx + 1;
            while (end <= tx1 && tileRun(end, ty).Like(run)) ++end;
            // The region may begin or end inside a tile, so the run is cut to it.
            run.rect = Intersect(RectI{tx * T, ty * T, (end - tx) * T, T}, region);
            row.push_back(run);
            tx = end;
        }
        for (const Run& r : row) {
            // A run grows downwards only from one of the same kind that has the same left edge and
            // width and ends where this one starts. Three rows with the same run thus end up as
            // one rectangle.
            auto above = std::find_if(runs.begin(), runs.end(), [&](const Run& a) {
                return a.Like(r) && a.rect.x == r.rect.x && a.rect.w == r.rect.w && a.rect.y + a.rect.h == r.rect.y;
            });
            if (above != runs.end()) {
                above->rect.h += r.rect.h;
            } else {
                runs.push_back(r);
            }
        }
    }
    bool restored = false;
    for (const Run& r : runs) {
        if (r.kept) {
            if (lead && PutBackUnder(r.rect, *lead, r.plain ? &r.colour : nullptr)) {
                restored = true;
                continue;
            }
            // The two-step way: put the pixels back, then draw the lead over them as an ordinary
            // command.
            restored = (r.plain ? FillBackdrop(r.rect, r.colour) : CopyBackdrop(r.rect, false)) || restored;
            if (lead) Issue(*lead->command, r.rect);
            continue;
        }
        _target.SetClip(r.rect);
        // Whatever the last frame left here must go first, or translucent items would blend over
        // it.
        _target.ClearRect(r.rect, clear);
        drawn += Area(r.rect);
        IssueItems(0, b.items.size(), r.rect);
        // The copy has to come before the lead is drawn. Otherwise the lead, which is not one of
        // the backdrop's items, would be kept in the tiles and blended again in the next frame.
        if (CopyBackdrop(r.rect, true)) KeepWholeTiles(r.rect);
        if (lead) Issue(*lead->command, r.rect);
    }
    return restored;
}

// Deepens the backdrop to the first `items` items without drawing the older ones again. Kept tiles
// that the added items do not touch remain right as they are. A touched tile is redone if it lies
// whole in a region, showed something above the items in the last frame and is not hidden; other
// touched tiles are dropped. The result is the area drawn.
int64_t RecordingRenderer::ExtendBackdrop(size_t items, const std::vector<RectI>& regions,
                                          const std::vector<RectI>& hidden) {
    Backdrop& b = _backdrop;
    const size_t from = b.items.size();
    // Where nothing above the items showed in the last frame, the frame is what they leave: those tiles
    // are taken from it afterwards instead of being drawn here.
    MarkTouchedTiles(_previous, items, _previous.size());
    // Set aside here because the next call writes over _tilesTouched.
    _tileMask = _tilesTouched;
    MarkTouchedTiles(_items, from, items);
    for (int ty = 0; ty < b.rows; ++ty) {
        for (int tx = 0; tx < b.columns; ++tx) {
            const size_t i = static_cast<size_t>(ty) * static_cast<size_t>(b.columns) + static_cast<size_t>(tx);
            const bool shownAbove = _tileMask[i];
            _tileMask[i] = false;
            if (!b.kept[i] || !_tilesTouched[i]) continue;
            const bool inside =
                std::any_of(regions.begin(), regions.end(), [&](const RectI& r) { return WholeTileIn(tx, ty, r); });
            const bool covered =
                std::any_of(hidden.begin(), hidden.end(), [&](const RectI& r) { return WholeTileIn(tx, ty, r); });
            b.kept[i] = inside && shownAbove && !covered;
            // From here on the mask means the tiles to be redone, not those that showed something
            // above.
            _tileMask[i] = b.kept[i];
        }
    }
    b.items.assign(_items.begin(), _items.begin() + static_cast<std::ptrdiff_t>(items));
    // The frame inside the regions is painted again after this, so it serves to draw the items in.
    int64_t drawn = 0;
    for (const RectI& run : MaskRuns()) {
        // Put back the old pixels, draw just the added items over them, and copy the result out
        // again. Each step needs the one before it: the added items may be translucent and must
        // blend over what is below them.
        if (!CopyBackdrop(run, false)) continue;
        _target.SetClip(run);
        IssueItems(from, items, run);
        CopyBackdrop(run, true);
        drawn += Area(run);
    }
    return drawn;
}

// Marks the tiles touched by visible items from `from` up to `to`, after wiping the earlier marks.
// `to` may lie past the end of the list. As bounds are a pixel wider than the drawing, a tile may
// be marked that nothing really reaches, which costs some work but no wrong pixels.
void RecordingRenderer::MarkTouchedTiles(const std::vector<ItemMark>& items, size_t from, size_t to) {
    Backdrop& b = _backdrop;
    constexpr int T = Backdrop::TILE;
    _tilesTouched.assign(b.kept.size(), false);
    for (size_t i = from; i < to && i < items.size(); ++i) {
        const RectI r = Intersect(items[i].bounds, RectI{0, 0, b.width, b.height});
        if (!items[i].shows || Empty(r)) continue;
        for (int ty = r.y / T; ty <= (r.y + r.h - 1) / T; ++ty) {
            for (int tx = r.x / T; tx <= (r.x + r.w - 1) / T; ++tx) {
                _tilesTouched[static_cast<size_t>(ty) * static_cast<size_t>(b.columns) + static_cast<size_t>(tx)] =
                    true;
            }
        }
    }
}

// A tile cut by the screen's edge counts as whole when its visible part lies in the rectangle: on
// a screen 2T + 10 wide, tile 2 ends at 2T + 10. A rectangle of zero or negative size holds no
// tile.
bool RecordingRenderer::WholeTileIn(int tx, int ty, const RectI& r) const {
    constexpr int T = Backdrop::TILE;
    const int left = tx * T, top = ty * T;
    const int right = std::min(left + T, _backdrop.width), bottom = std::min(top + T, _backdrop.height);
    return left >= r.x && top >= r.y && right <= r.x + r.w && bottom <= r.y + r.h;
}

// Joins the marked tiles into rectangles, along each row first and then downwards where edges
// agree. The result is a shared list that the next call rewrites, so it must not be held across
// one.
const std::vector<RectI>& RecordingRenderer::MaskRuns() {
    const Backdrop& b = _backdrop;
    constexpr int T = Backdrop::TILE;
    const auto marked = [&](int tx, int ty) {
        return _tileMask[static_cast<size_t>(ty) * static_cast<size_t>(b.columns) + static_cast<size_t>(tx)];
    };
    _runs.clear();
    for (int ty = 0; ty < b.rows; ++ty) {
        for (int tx = 0; tx < b.columns;) {
            if (!marked(tx, ty)) {
                ++tx;
                continue;
            }
            int end = tx + 1;
            while (end < b.columns && marked(end, ty)) ++end;
            const RectI run = Intersect(RectI{tx * T, ty * T, (end - tx) * T, T}, RectI{0, 0, b.width, b.height});
            auto above = std::find_if(_runs.begin(), _runs.end(), [&](const RectI& a) {
                return a.x == run.x && a.w == run.w && a.y + a.h == run.y;
            });
            if (above != _runs.end()) {
                above->h += run.h;
            } else {
                _runs.push_back(run);
            }
            tx = end;
        }
    }
    return _runs;
}

// Takes tiles straight from the last frame where nothing above the backdrop's items showed. It has
// to run before the regions are painted, while those pixels are still in the frame. Tiles that
// ExtendBackdrop has just drawn in are kept already and so are passed over.
void RecordingRenderer::KeepFrameUnderNothing(const std::vector<RectI>& regions) {
    Backdrop& b = _backdrop;
    constexpr int T = Backdrop::TILE;
    MarkTouchedTiles(_previous, b.items.size(), _previous.size());
    _tileMask.assign(b.kept.size(), false);
    bool any = false;
    for (const RectI& r : regions) {
        for (int ty = r.y / T; ty * T < r.y + r.h && ty < b.rows; ++ty) {
            for (int tx = r.x / T; tx * T < r.x + r.w && tx < b.columns; ++tx) {
                const size_t i = static_cast<size_t>(ty) * static_cast<size_t>(b.columns) + static_cast<size_t>(tx);
                if (b.kept[i] || _tilesTouched[i] || !WholeTileIn(tx, ty, r)) continue;
                _tileMask[i] = true;
                any = true;
            }
        }
    }
    if (!any) return;
    for (const RectI& run : MaskRuns()) {
        if (!CopyBackdrop(run, true)) return;
    }
    // Tiles are marked only after every run has been copied; a failed copy returns above with none
    // marked.
    for (size_t i = 0; i < b.kept.size(); ++i) {
        if (_tileMask[i]) b.kept[i] = true;
    }
}

// The part of the screen this command surely fills with opaque pixels of its texture. It is empty
// when that cannot be told simply: for a command without a texture, a turned copy, geometry that
// is not one quad, or a tint with alpha below 255.
RectI RecordingRenderer::OpaqueCopy(const Command& c) {
    if (!c.texture) return {};
    const float w = static_cast<float>(c.texture->Width()), h = static_cast<float>(c.texture->Height());
    RectF rect, texels;
    Color modulate;
    if (c.kind == Kind::Copy && c.degrees == 0.0) {
        rect = c.rect;
        modulate = c.color;
        texels = c.source ? RectF{static_cast<float>(c.source->x), static_cast<float>(c.source->y),
                                  static_cast<float>(c.source->w), static_cast<float>(c.source->h)}
                          : RectF{0, 0, w, h};
    } else if (c.kind == Kind::Geometry) {
        _quads.clear();
        if (!SoftBlit::AsQuads(std::span<const Vertex>(_vertices.data() + c.firstVertex, c.vertexCount),
                               std::span<const int>(_indices.data() + c.firstIndex, c.indexCount), _quads) ||
            _quads.size() != 1) {
            return {};
        }
        const SoftBlit::Quad& q = _quads[0];
        rect = q.rect;
        modulate = q.color;
        texels = RectF{q.uv.x * w, q.uv.y * h, q.uv.w * w, q.uv.h * h};
    } else {
        return {};
    }
    if (modulate.a != 255) return {};
    const RectI opaque = _target.OpaqueTexels(*c.texture);
    if (Empty(opaque)) return {};
    RectI r = Intersect(SoftBlit::OpaquePixels(rect, texels, opaque), c.bounds);
    if (c.clip) r = Intersect(r, *c.clip);
    return r;
}

bool RecordingRenderer::CoversScreen(const Command& c) {
    const RectI screen{0, 0, _target.Width(), _target.Height()};
    // A command's bounds lie inside its clip and the screen.
    if (!SameRect(c.bounds, screen)) return false;
    Color color;
    if (!c.texture) return CoveringFill(c, screen, color) && color.a == 255;
    return SameRect(OpaqueCopy(c), screen);
}

// Finds the topmost command that paints the whole screen opaquely, and the item it belongs to.
// IssueCommands skips what lies below it, and Replay and BackdropHolds ignore changes there.
void RecordingRenderer::FindCover() {
    _cover = NONE;
    if (!_target.KeepsFrame()) return;
    for (size_t i = _commands.size(); i-- > 0;) {
        if (!CoversScreen(_commands[i])) continue;
        _coverCommand = i;
        // The item it belongs to: the last one that starts at or before it.
        const auto after = std::upper_bound(_items.begin(), _items.end(), i, [](size_t command, const ItemMark& item) {
            return command < item.firstCommand;
        });
        // With items starting at commands 0, 4, 4 and 9 and the cover at command 5, the search
        // stops at item 3, so the cover is in item 2; item 1 is empty. The first item starts at
        // command 0, so this cannot go below zero.
        _cover = static_cast<size_t>(after - _items.begin()) - 1;
        return;
    }
}

// Looks for the textured command that hides the most of the region, from command `from` on.
// `command` and `covered` are to be used only when the result is true; a smaller find may be left
// in them otherwise.
bool RecordingRenderer::Occluder(size_t from, const RectI& region, size_t& command, RectI& covered) {
    covered = RectI{};
    // A quarter of the region, but at least 4096 pixels: a 400 by 300 region asks for 30000, and
    // one of 100 by 100 asks for 4096 rather than 2500.
    const int64_t least = std::max<int64_t>(Area(region) / 4, 64 * 64);
    for (size_t i = from; i < _commands.size(); ++i) {
        const Command& c = _commands[i];
        if (!c.texture || Area(Intersect(c.bounds, region)) < least) continue;
        const RectI r = Intersect(OpaqueCopy(c), region);
        if (Area(r) > Area(covered)) {
            covered = r;
            command = i;
        }
    }
    return Area(covered) >= least;
}

// Decides how many of the lowest items are worth keeping, given that those before `changed` are
// the same as in the last frame. It stops below the first item, after item 0, that opens with a
// translucent fill of the whole screen. With 7 unchanged items and such a fill opening item 4,
// items 0 to 3 are kept.
size_t RecordingRenderer::BackdropDepth(size_t changed) {
    const RectI screen{0, 0, _target.Width(), _target.Height()};
    size_t depth = std::min(changed, _items.size());
    for (size_t i = 1; i < depth; ++i) {
        const ItemMark& item = _items[i];
        Color color;
        if (item.shows && item.firstCommand < _commands.size() &&
            CoveringFill(_commands[item.firstCommand], screen, color) && color.a < 255) {
            depth = i;
            break;
        }
    }
    // Nor past items that draw nothing at all (scrolled out of a list's mask): a list dragged in and out of
    // them would deepen the backdrop every few frames and break it again.
    while (depth > 0 && (!_items[depth - 1].shows || Empty(_items[depth - 1].bounds))) --depth;
    return depth;
}

// Call it only after the region has been copied out, since a kept tile is put back without being
// drawn again.
void RecordingRenderer::KeepWholeTiles(const RectI& r) {
    Backdrop& b = _backdrop;
    constexpr int T = Backdrop::TILE;
    // Only tiles drawn whole are kept (one at the screen's edge is whole when it reaches the edge).
    for (int ty = r.y / T; ty * T < r.y + r.h; ++ty) {
        const int top = ty * T, bottom = std::min(top + T, b.height);
        if (top < r.y || bottom > r.y + r.h) continue;
        for (int tx = r.x / T; tx * T < r.x + r.w; ++tx) {
            const int left = tx * T, right = std::min(left + T, b.width);
            if (left < r.x || right > r.x + r.w) continue;
            b.kept[static_cast<size_t>(ty) * static_cast<size_t>(b.columns) + static_cast<size_t>(tx)] = true;
        }
    }
}

// Neither the place in the list nor firstCommand is compared, so an item still matches when others
// are added before it.
bool RecordingRenderer::SameItem(const ItemMark& a, const ItemMark& b) {
    return a.hash == b.hash && SameRect(a.bounds, b.bounds);
}

// Marks which items of the last frame and of this one are the same, and returns how many at the
// start are. Only matches in the same order count, because items that changed places may overlap
// differently. From A B C to A X B C, A matches from the front and B and C from the back, leaving
// X alone to be painted.
size_t RecordingRenderer::MatchItems() {
    const auto same = SameItem;
    const size_t before = _previous.size(), now = _items.size();
    _matchedBefore.assign(before, false);
    _matchedNow.assign(now, false);
    size_t prefix = 0;
    while (prefix < before && prefix < now && same(_previous[prefix], _items[prefix])) {
        _matchedBefore[prefix] = _matchedNow[prefix] = true;
        ++prefix;
    }
    size_t suffix = 0;
    // The limits leave out what the prefix took. From A A to A, the prefix uses the only A there
    // is now, so the other old one stays unmatched and its place is repainted.
    while (suffix < before - prefix && suffix < now - prefix &&
           same(_previous[before - 1 - suffix], _items[now - 1 - suffix])) {
        _matchedBefore[before - 1 - suffix] = _matchedNow[now - 1 - suffix] = true;
        ++suffix;
    }
    // Between them, the longest run of the same items in the same order (a table of the lengths of the
    // longest runs in what follows each pair), unless the lists are too long to be worth it.
    const size_t n = before - prefix - suffix, m = now - prefix - suffix;
    // Past the limit the items between stay unmatched, which paints more than needed but nothing
    // wrong.
    if (n == 0 || m == 0 || n * m > MATCH_LIMIT) return prefix;
    _lengths.assign((n + 1) * (m + 1), 0);
    const auto at = [&](size_t i, size_t j) -> uint16_t& { return _lengths[i * (m + 1) + j]; };
    for (size_t i = n; i-- > 0;) {
        for (size_t j = m; j-- > 0;) {
            // A length is at most the smaller of n and m, so 16 bits are enough as long as
            // MATCH_LIMIT stays below 65536 squared.
            at(i, j) = same(_previous[prefix + i], _items[prefix + j]) ? static_cast<uint16_t>(at(i + 1, j + 1) + 1)
                                                                       : std::max(at(i + 1, j), at(i, j + 1));
        }
    }
    // Walks the table from the front, stepping past the side whose loss leaves the longer run.
    // From B C to C B, both steps leave a run of 1, so the old B is passed first and C matches; B
    // is then repainted in its old and its new place.
    for (size_t i = 0, j = 0; i < n && j < m;) {
        if (same(_previous[prefix + i], _items[prefix + j])) {
            _matchedBefore[prefix + i] = _matchedNow[prefix + j] = true;
            ++i, ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
    return prefix;
}

// Brings the target from the last frame to the recorded one and tells what it took. In order: find
// the changed regions, bring the backdrop up to date, paint each region, and remember the items
// for the next call. A first frame, a new size or a new clear colour is painted whole, as nothing
// in the frame can then be relied on.
RecordingRenderer::ReplayStats RecordingRenderer::Replay(Color clear, bool full) {
    int width = _target.Width(), height = _target.Height();
    RectI screen{0, 0, width, height};
    full = full || !_known || !(clear == _previousClear) || width != _previousWidth || height != _previousHeight;

    std::vector<RectI> regions;
    size_t firstChanged = 0;
    // Needed before anything else, since the matching, the backdrop and the drawing all read
    // _cover.
    FindCover();
    if (full) {
        regions.push_back(screen);
    } else {
        firstChanged = MatchItems();
        // Under a cover that is the same as in the last frame, what changed shows in neither.
        size_t hiddenBefore = 0, hiddenNow = 0;
        if (_cover != NONE && _matchedNow[_cover]) {
            hiddenNow = _cover;
            // Matches keep their order, so the cover's partner is the old matched item with as
            // many matches before it. If items 0 and 2 match before a cover at 3, the rank is 2;
            // with old items 0, 1 and 3 matched, the partner is old item 3.
            size_t rank = static_cast<size_t>(std::count(_matchedNow.begin(), _matchedNow.begin() + _cover, true));
            for (size_t i = 0; i < _previous.size(); ++i) {
                if (!_matchedBefore[i]) continue;
                if (rank == 0) {
                    hiddenBefore = i;
                    break;
                }
                --rank;
            }
            // The items from the cover on lead both unchanged as far as they are the same in the same places.
            if (hiddenBefore == hiddenNow && firstChanged < _cover) {
                size_t i = _cover;
                while (i < _previous.size() && i < _items.size() && SameItem(_previous[i], _items[i])) ++i;
                // Changes under the cover no longer hold the count down, so the backdrop may reach
                // past them.
                firstChanged = i;
            }
        }
        // Old bounds of items that went or changed have to be repainted as well as the new ones
        // below. An item that merely moved adds both places.
        for (size_t i = hiddenBefore; i < _previous.size(); ++i) {
            if (!_matchedBefore[i]) AddRegion(regions, _previous[i].bounds);
        }
        for (size_t i = hiddenNow; i < _items.size(); ++i) {
            if (!_matchedNow[i]) AddRegion(regions, _items[i].bounds);
        }
        // A target that forgets its frame at every present is drawn whole, or not at all.
        if (!regions.empty() && !_target.KeepsFrame()) {
            full = true;
            firstChanged = 0;
            regions.assign(1, screen);
        }
    }
    std::vector<RectI> painted;
    int64_t area = 0;
    for (const RectI& region : regions) {
        const RectI r = Intersect(region, screen);
        if (Empty(r)) continue;
        painted.push_back(r);
        // Added up region by region, to be weighed against the size of the screen.
        area += Area(r);
    }

    // A backdrop lasts while its items stay the same; a large change above more items that stayed the same
    // starts a deeper one, since the frames after it usually change the same way (a fade, a drag).
    int pitch = 0;
    const bool canKeep = !full && _target.KeptPixels(pitch);
    // BackdropHolds also updates the backdrop, so it runs just when the backdrop can be used. A
    // full frame empties it, and a later partial one starts afresh.
    if (!canKeep || !BackdropHolds(clear)) _backdrop.items.clear();
    // Over a backdrop, large regions are painted in whole tiles: a tile cut by a region's edge could be
    // neither put back nor kept, and would be drawn from the first item up in every frame of a panel that
    // moves.
    if (canKeep && (!_backdrop.items.empty() || area * 8 >= Area(screen))) {
        constexpr int T = Backdrop::TILE;
        for (RectI& r : painted) {
            // Rounds outwards to tile edges: a left edge at T + 5 becomes T, and the right and
            // bottom edges go up to the next tile or the screen's edge.
            const int x0 = r.x / T * T, y0 = r.y / T * T;
            const int x1 = std::min(width, (r.x + r.w + T - 1) / T * T);
            const int y1 = std::min(height, (r.y + r.h + T - 1) / T * T);
            const RectI tiles{x0, y0, x1 - x0, y1 - y0};
            // Taken when it adds no more than a quarter: 1000 pixels may become 1250, not 1251.
            if (Area(tiles) * 4 <= Area(r) * 5) r = tiles;
        }
    }
    // Starting or deepening a backdrop costs copies, so it is done when at least an eighth of the
    // screen is painted: 259200 pixels of a 1920 by 1080 one.
    const size_t depth = canKeep && area * 8 >= Area(screen) ? BackdropDepth(firstChanged) : 0;
    int64_t extended = 0;
    if (depth > _backdrop.items.size() && !_backdrop.items.empty()) {
        // What an opaque panel above the deeper items hides, well inside its edges, is not drawn for it.
        std::vector<RectI> hidden;
        const size_t above = depth < _items.size() ? _items[depth].firstCommand : _commands.size();
        for (const RectI& region : painted) {
            size_t command = 0;
            RectI covered;
            if (!Occluder(above, region, command, covered)) continue;
            constexpr int T = Backdrop::TILE;
            // One tile is left out on every side. A covered part under two tiles wide gets a
            // negative width here, and WholeTileIn then finds nothing in it.
            hidden.push_back(RectI{covered.x + T, covered.y + T, covered.w - 2 * T, covered.h - 2 * T});
        }
        extended = ExtendBackdrop(depth, painted, hidden);
    } else if (depth > _backdrop.items.size()) {
        StartBackdrop(depth, clear);
    }
    // The items kept are the same as in the last frame: where nothing above them showed there, the frame
    // is what they leave.
    if (canKeep && !_backdrop.items.empty() && firstChanged >= _backdrop.items.size()) KeepFrameUnderNothing(painted);
    const size_t kept = _backdrop.items.size();

    ReplayStats stats;
    stats.full = full;
    stats.redrawn = extended;
    // A large part is painted a band of rows at a time, everything in it before the next band, so that
    // what was put back or drawn first is still in the cache when the items above blend over it. With
    // `over`, only the commands from that one, which covers the part with opaque pixels.
    const auto paint = [&](const RectI& part, std::optional<size_t> over) {
        const int band = Area(part) >= BAND_FROM ? BAND : part.h;
        for (int top = part.y; top < part.y + part.h;) {
            // Bands end at multiples of the band's height, not at steps from the part's top. If
            // BAND were 100, rows 250 to 449 would go as 250 to 299, 300 to 399 and 400 to 449.
            const int bottom = std::min(part.y + part.h, band == part.h ? top + band : (top / band + 1) * band);
            const RectI r{part.x, top, part.w, bottom - top};
            top = bottom;
            size_t from = kept < _items.size() ? _items[kept].firstCommand : _commands.size();
            if (over) {
                // Neither clearing nor the backdrop is needed, as this command writes opaque
                // pixels over the whole part.
                from = *over;
                _target.SetClip(r);
            } else if (kept > 0) {
                // The first thing drawn in the band (a dim over all of it, a card of a list) is blended as the
                // pixels under it are put back; what comes before it (items that show nothing, commands
                // outside the band) draws nothing here.
                size_t under = kept;
                while (under < _items.size() && !_items[under].shows) ++under;
                from = under < _items.size() ? _items[under].firstCommand : _commands.size();
                while (from < _commands.size() && Empty(Intersect(_commands[from].bounds, r))) ++from;
                Lead lead;
                // A command that cannot be described this way is left for IssueCommands, and the
                // backdrop is put back without it.
                const bool fused = from < _commands.size() && LeadOf(_commands[from], lead);
                if (PaintBackdrop(r, clear, stats.redrawn, fused ? &lead : nullptr)) {
                    stats.fromBackdrop = static_cast<int>(kept);
                }
                // PaintBackdrop has drawn it already, in tiles put back and in tiles drawn afresh;
                // a second time would blend it twice.
                if (fused) ++from;
            } else {
                _target.SetClip(r);
                _target.ClearRect(r, clear);
                stats.redrawn += Area(r);
            }
            IssueCommands(from, _commands.size(), r);
        }
    };
    for (const RectI& region : painted) {
        ++stats.regions;
        stats.pixels += Area(region);
        // Under an opaque panel nothing of what is under it is put back or drawn: only the rest of the region
        // is painted so, and the panel's part from the panel up.
        size_t occluder = 0;
        RectI covered{};
        if (!Occluder(kept < _items.size() ? _items[kept].firstCommand : _commands.size(), region, occluder, covered)) {
            paint(region, std::nullopt);
            continue;
        }
        const int right = covered.x + covered.w, bottom = covered.y + covered.h;
        // The parts above and below span the full width, those beside it just its height, so none
        // overlap. A region of 100 by 100 with a 50 by 40 panel at (20, 30) leaves 3000, 3000, 800
        // and 1200 pixels, which with the panel's 2000 make 10000.
        const RectI rest[] = {
            {region.x, region.y, region.w, covered.y - region.y},
            {region.x, bottom, region.w, region.y + region.h - bottom},
            {region.x, covered.y, covered.x - region.x, covered.h},
            {right, covered.y, region.x + region.w - right, covered.h},
        };
        for (const RectI& part : rest) {
            if (!Empty(part)) paint(part, std::nullopt);
        }
        paint(covered, occluder);
        stats.covered += Area(covered);
    }
    // Issue and PaintBackdrop leave their last clip set, which would cut off whatever is drawn on
    // the target next.
    _target.SetClip(std::nullopt);

    // This frame's items become the ones the next Replay compares with. It happens last, as the
    // painting above still reads _items.
    std::swap(_previous, _items);
    _known = true;
    _previousClear = clear;
    _previousWidth = width;
    _previousHeight = height;
    _last = stats;
    return stats;
}

}  // namespace Engine
