// The frame recorder repaints only what changed and puts back what a large change covers: every frame
// must show what a full repaint draws, the usual course of a turn effect over a still table (a dim and a
// stamp coming up, the stamp settling, the dim fading, the table under it changing, the effect gone) must
// not draw the table under it again, and nothing under an opaque panel is drawn.

#include "engine/render/RecordingRenderer.h"
#include "engine/render/Regions.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SoftBlit.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using namespace Engine;

constexpr int W = 640, H = 960;

// The table: a felt, twelve tiles spread over it in a grid and a label; over it, while the effect is up,
// a clear full-screen item (an input shield), a dim and a stamp.
struct Table {
    int lit = 0;  // the tiles' colour step
    int labelX = 300;
    bool effect = false;
    uint8_t dim = 0;
    int stamp = 0;  // the stamp's side
};

void Record(RecordingRenderer& r, const Table& t) {
    r.Begin();
    r.BeginItem();
    r.FillRect(RectF{0, 0, W, H}, Color{30, 90, 50, 255});
    for (int i = 0; i < 12; ++i) {
        r.BeginItem();
        const float x = 20.f + 160.f * static_cast<float>(i % 4), y = 100.f + 300.f * static_cast<float>(i / 4);
        r.FillRect(RectF{x, y, 100, 100}, Color{static_cast<uint8_t>(200 - 40 * t.lit), 180, 90, 230});
    }
    r.BeginItem();
    r.FillRect(RectF{static_cast<float>(t.labelX), 870, 90, 40}, Color{250, 250, 250, 255});
    if (t.effect) {
        r.BeginItem();
        r.FillRect(RectF{0, 0, W, H}, Color{0, 0, 0, 0});
        r.BeginItem();
        r.FillRect(RectF{0, 0, W, H}, Color{0, 0, 0, t.dim});
        r.BeginItem();
        const float side = static_cast<float>(t.stamp);
        r.FillRect(RectF{(W - side) / 2, (H - side) / 2, side, side}, Color{240, 60, 40, 220});
    }
}

std::vector<uint32_t> Pixels(IRenderer& target) {
    int pitch = 0;
    const uint32_t* pixels = target.KeptPixels(pitch);
    std::vector<uint32_t> out(static_cast<size_t>(W) * H);
    for (int y = 0; y < H; ++y) {
        std::memcpy(out.data() + static_cast<size_t>(y) * W,
                    reinterpret_cast<const char*>(pixels) + static_cast<ptrdiff_t>(y) * pitch, W * sizeof(uint32_t));
    }
    return out;
}

TEST(RecordingRenderer, ATurnEffectOverAStillTableIsPutBackAndEveryFrameIsAFullRepaint) {
    auto tracked = SdlRenderer::Offscreen(W, H);
    auto whole = SdlRenderer::Offscreen(W, H);
    tracked->SetKeepFrame(true);
    whole->SetKeepFrame(true);
    RecordingRenderer changes(*tracked), full(*whole);
    const Color clear{0, 0, 0, 255};

    struct Frame {
        const char* what;
        Table table;
        // At most this many pixels of the items under the change are drawn again (-1: not looked at).
        int64_t mostRedrawn;
    };
    // A tile of the label's row is what the label's move costs; the rest is put back.
    constexpr int64_t labelTiles = 6 * 32 * 64;
    const std::vector<Frame> frames{
        {"the table", {}, -1},
        {"the tiles light up", {.lit = 1}, -1},
        {"and again: what is under them is kept", {.lit = 2}, -1},
        {"the effect comes up over the table", {.lit = 2, .effect = true, .dim = 120, .stamp = 400}, 0},
        {"the stamp settles", {.lit = 2, .effect = true, .dim = 120, .stamp = 360}, 0},
        {"and settles", {.lit = 2, .effect = true, .dim = 120, .stamp = 330}, 0},
        {"the dim starts to fade", {.lit = 2, .effect = true, .dim = 90, .stamp = 300}, 0},
        {"and fades", {.lit = 2, .effect = true, .dim = 60, .stamp = 280}, 0},
        {"the label moves under the dim",
         {.lit = 2, .labelX = 340, .effect = true, .dim = 30, .stamp = 260},
         labelTiles},
        {"the effect is gone", {.lit = 2, .labelX = 340}, 0},
        {"the tiles light again", {.lit = 3, .labelX = 340}, -1},
    };
    for (const Frame& f : frames) {
        Record(changes, f.table);
        const auto stats = changes.Replay(clear, false);
        Record(full, f.table);
        full.Replay(clear, true);
        const auto shown = Pixels(*tracked), drawn = Pixels(*whole);
        size_t different = 0;
        for (size_t i = 0; i < shown.size(); ++i) different += shown[i] != drawn[i];
        EXPECT_EQ(different, 0u) << f.what;
        if (f.mostRedrawn >= 0) {
            EXPECT_GT(stats.fromBackdrop, 0) << f.what;
            EXPECT_LE(stats.redrawn, f.mostRedrawn) << f.what;
        }
    }
}

// A screen that stands in for the table over all of it (an opaque fill, or an opaque picture stretched over
// it) while the table under it goes on changing and a card on it moves: what changes under it repaints
// nothing, every frame is a full repaint, and the table is right again once the screen has gone.
TEST(RecordingRenderer, WhatChangesUnderAScreenThatCoversAllOfItRepaintsNothing) {
    auto tracked = SdlRenderer::Offscreen(W, H);
    auto whole = SdlRenderer::Offscreen(W, H);
    tracked->SetKeepFrame(true);
    whole->SetKeepFrame(true);
    SDL_Surface* felt = SDL_CreateRGBSurfaceWithFormat(0, 64, 96, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int i = 0; i < 64 * 96; ++i) static_cast<uint32_t*>(felt->pixels)[i] = 0xFF0F5A3Cu + (i % 7) * 0x010203u;
    auto picture = tracked->CreateTexture(felt);
    SDL_FreeSurface(felt);
    ASSERT_TRUE(picture);
    RecordingRenderer changes(*tracked), full(*whole);
    enum class Cover { None, Fill, Picture, Both };
    struct Frame {
        const char* what;
        Table table;
        Cover cover;
        float cardY;
        bool repaints;
    };
    const std::vector<Frame> frames{
        {"the table", {}, Cover::None, 0, true},
        {"the screen comes over it", {.lit = 1}, Cover::Picture, 300, true},
        {"a fill comes in under its picture", {.lit = 1}, Cover::Both, 300, false},
        {"the tiles light up under it", {.lit = 2}, Cover::Both, 300, false},
        {"the label moves under it", {.lit = 2, .labelX = 340}, Cover::Both, 300, false},
        {"the card on it moves", {.lit = 2, .labelX = 340}, Cover::Both, 320, true},
        {"the table's effect comes up under it",
         {.lit = 2, .effect = true, .dim = 90, .stamp = 300},
         Cover::Both,
         320,
         false},
        {"the picture goes, the fill stays", {.lit = 3}, Cover::Fill, 320, true},
        {"the tiles light again under the fill", {.lit = 2}, Cover::Fill, 340, true},
        {"the screen is gone", {.lit = 2}, Cover::None, 0, true},
    };
    const Color clear{0, 0, 0, 255};
    for (const Frame& f : frames) {
        for (RecordingRenderer* r : {&changes, &full}) {
            Record(*r, f.table);
            if (f.cover == Cover::Fill || f.cover == Cover::Both) {
                r->BeginItem();
                r->FillRect(RectF{0, 0, W, H}, Color{15, 90, 60, 255});
            }
            if (f.cover == Cover::Picture || f.cover == Cover::Both) {
                r->BeginItem();
                r->DrawTexture(*picture, std::nullopt, RectF{0, 0, W, H}, Color{255, 255, 255, 255}, 0.0);
            }
            if (f.cover != Cover::None) {
                r->BeginItem();
                r->FillRect(RectF{120, f.cardY, 400, 200}, Color{250, 240, 220, 230});
            }
        }
        const auto stats = changes.Replay(clear, false);
        full.Replay(clear, true);
        const auto shown = Pixels(*tracked), drawn = Pixels(*whole);
        size_t different = 0;
        for (size_t i = 0; i < shown.size(); ++i) different += shown[i] != drawn[i];
        EXPECT_EQ(different, 0u) << f.what;
        EXPECT_EQ(stats.pixels > 0, f.repaints) << f.what;
    }
}

// A panel: opaque inside rounded corners that are clear, with a translucent rim.
SDL_Surface* PanelArt(int w, int h) {
    SDL_Surface* art = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* pixels = static_cast<uint32_t*>(art->pixels);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int dx = std::max({0, 12 - x, x - (w - 13)}), dy = std::max({0, 12 - y, y - (h - 13)});
            const bool rim = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            const uint32_t alpha = dx * dx + dy * dy > 144 ? 0u : rim ? 120u : 255u;
            pixels[y * (art->pitch / 4) + x] = alpha << 24 | static_cast<uint32_t>(x * 255 / w) << 16 | 0x8040u;
        }
    }
    return art;
}

// A panel coming in over a screen that goes on changing, stretched a little more or less in each frame as
// it settles, then moved: what it covers is painted from it up, and every frame is a full repaint.
TEST(RecordingRenderer, WhatAnOpaquePanelCoversIsPaintedFromItUpAndEveryFrameIsAFullRepaint) {
    auto tracked = SdlRenderer::Offscreen(W, H);
    auto whole = SdlRenderer::Offscreen(W, H);
    tracked->SetKeepFrame(true);
    whole->SetKeepFrame(true);
    RecordingRenderer changes(*tracked), full(*whole);
    SDL_Surface* art = PanelArt(200, 260);
    auto panel = tracked->CreateTexture(art);
    SDL_FreeSurface(art);
    ASSERT_TRUE(panel);

    struct Frame {
        const char* what;
        float side;  // the panel's width; its height in proportion
        float x, y;
        int under;  // where a bar under the panel is
        bool covers;
        uint8_t alpha = 255;
    };
    const std::vector<Frame> frames{
        {"the screen", 0, 0, 0, 40, false},
        {"the panel comes in", 470, 85, 150, 40, true},
        {"it settles", 452, 94, 160, 60, true},
        {"and settles", 461.5f, 89.3f, 155, 80, true},
        {"the bar under it moves on", 461.5f, 89.3f, 155, 100, true},
        {"the panel moves", 461.5f, 120.7f, 250, 100, true},
        {"the panel fades", 461.5f, 120.7f, 250, 100, false, 200},
        {"the panel is gone", 0, 0, 0, 120, false},
    };
    const Color clear{0, 0, 0, 255};
    for (const Frame& f : frames) {
        for (RecordingRenderer* r : {&changes, &full}) {
            r->Begin();
            r->BeginItem();
            r->FillRect(RectF{0, 0, W, H}, Color{30, 90, 50, 255});
            r->BeginItem();
            r->FillRect(RectF{static_cast<float>(f.under), 300, 500, 90}, Color{220, 200, 60, 200});
            if (f.side > 0) {
                r->BeginItem();
                r->DrawTexture(*panel, std::nullopt, RectF{f.x, f.y, f.side, f.side * 1.3f},
                               Color{255, 255, 255, f.alpha}, 0.0);
                r->BeginItem();
                r->FillRect(RectF{f.x + 40, f.y + 60, 120, 40}, Color{250, 250, 250, 240});
            }
        }
        const auto stats = changes.Replay(clear, false);
        full.Replay(clear, true);
        const auto shown = Pixels(*tracked), drawn = Pixels(*whole);
        size_t different = 0;
        for (size_t i = 0; i < shown.size(); ++i) different += shown[i] != drawn[i];
        EXPECT_EQ(different, 0u) << f.what;
        EXPECT_EQ(stats.covered > 0, f.covers) << f.what;
    }
}

// The pixels a copy is said to make opaque are the same over any screen, for pictures stretched, shrunk and
// cut (a source rectangle), placed between pixels.
TEST(RecordingRenderer, AnOpaquePartOfAPictureGivesTheSamePixelsOverAnything) {
    SDL_Surface* art = PanelArt(90, 70);
    const SoftBlit::Source source{static_cast<const uint32_t*>(art->pixels), art->pitch, art->w, art->h};
    const RectI opaque = SoftBlit::OpaqueTexels(source);
    ASSERT_GT(opaque.w * opaque.h, 90 * 70 / 2);
    for (int y = opaque.y; y < opaque.y + opaque.h; ++y) {
        for (int x = opaque.x; x < opaque.x + opaque.w; ++x) {
            ASSERT_EQ(source.pixels[y * (art->pitch / 4) + x] >> 24, 0xFFu) << x << "," << y;
        }
    }
    struct Case {
        RectF rect, texels;
    };
    const std::vector<Case> cases{
        {{10, 10, 90, 70}, {0, 0, 90, 70}},
        {{3.3f, 7.6f, 171.4f, 133.9f}, {0, 0, 90, 70}},
        {{20.5f, 12.25f, 47.1f, 31.7f}, {0, 0, 90, 70}},
        {{5, 5, 150, 40}, {10, 5, 60, 50}},
    };
    constexpr int S = 200;
    for (const Case& c : cases) {
        std::vector<uint32_t> dark(S * S, 0xFF000000u), light(S * S, 0xFFFFFFFFu);
        for (auto* pixels : {&dark, &light}) {
            SoftBlit::Copy(SoftBlit::Target{pixels->data(), S * 4, S, S, RectI{0, 0, S, S}}, c.rect, source, c.texels,
                           Color{255, 255, 255, 255});
        }
        const RectI r = SoftBlit::OpaquePixels(c.rect, c.texels, opaque);
        EXPECT_GT(r.w * r.h, 0);
        for (int y = r.y; y < r.y + r.h; ++y) {
            for (int x = r.x; x < r.x + r.w; ++x) ASSERT_EQ(dark[y * S + x], light[y * S + x]) << x << "," << y;
        }
    }
    // An opaque picture: every pixel it covers, to the screen's edges and at its own size or not.
    std::vector<uint32_t> solid(40 * 30, 0xFF204060u);
    const SoftBlit::Source whole{solid.data(), 40 * 4, 40, 30};
    for (const RectF& rect : {RectF{0, 0, 40, 30}, RectF{0, 0, 1080, 1920}, RectF{-0.3f, 2.6f, 77.7f, 51.1f}}) {
        int x0 = static_cast<int>(std::ceil(rect.x - 0.5f)), y0 = static_cast<int>(std::ceil(rect.y - 0.5f));
        int x1 = static_cast<int>(std::ceil(rect.x + rect.w - 0.5f));
        int y1 = static_cast<int>(std::ceil(rect.y + rect.h - 0.5f));
        const RectI r = SoftBlit::OpaquePixels(rect, RectF{0, 0, 40, 30}, SoftBlit::OpaqueTexels(whole));
        EXPECT_TRUE(Regions::Same(r, RectI{x0, y0, x1 - x0, y1 - y0})) << rect.w << "x" << rect.h;
    }
    // A picture whose centre is clear has no opaque part to speak of.
    std::vector<uint32_t> ring(16 * 16, 0xFF336699u);
    ring[8 * 16 + 8] = 0;
    EXPECT_EQ(SoftBlit::OpaqueTexels(SoftBlit::Source{ring.data(), 16 * 4, 16, 16}).w, 0);
    SDL_FreeSurface(art);
}

// Changes spread over the screen past the handful of regions a frame paints stay apart: the regions cover
// them all, and not everything between them.
TEST(RecordingRenderer, ChangesSpreadOverTheScreenAreNotMergedIntoOneBoxOverAll) {
    std::vector<RectI> regions;
    int64_t changed = 0;
    for (int i = 0; i < 12; ++i) {
        const RectI tile{20 + 160 * (i % 4), 100 + 300 * (i / 4), 60, 60};
        Regions::Add(regions, tile);
        changed += Regions::Area(tile);
    }
    EXPECT_LE(regions.size(), 8u);
    int64_t painted = 0;
    for (const RectI& r : regions) painted += Regions::Area(r);
    EXPECT_LT(painted, 3 * changed);
    for (int i = 0; i < 12; ++i) {
        const RectI tile{20 + 160 * (i % 4), 100 + 300 * (i / 4), 60, 60};
        EXPECT_TRUE(std::any_of(regions.begin(), regions.end(),
                                [&](const RectI& r) { return Regions::Same(Regions::Intersect(r, tile), tile); }))
            << "tile " << i;
    }
}

}  // namespace
