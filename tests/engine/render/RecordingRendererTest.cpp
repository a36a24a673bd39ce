// The frame recorder repaints only what changed and puts back what a large change covers: every frame
// must show what a full repaint draws, and the usual course of a turn effect over a still table (a dim and
// a stamp coming up, the stamp settling, the dim fading, the table under it changing, the effect gone)
// must not draw the table under it again.

#include "engine/render/RecordingRenderer.h"
#include "engine/render/Regions.h"
#include "engine/render/SdlRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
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
