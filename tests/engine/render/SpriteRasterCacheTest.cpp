#include "engine/render/NullRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRasterCache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Engine;

constexpr const char* kSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="20"><rect width="10" height="20" fill="#ff0000"/></svg>)";

TEST(SpriteRasterCache, RasterisesEachSizeOnceAndForgetsTheLeastRecentlyDrawnOverBudget) {
    auto sprite = Sprite::FromSvgText(kSquare, "square");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->Width(), 10);
    EXPECT_EQ(sprite->Height(), 20);
    EXPECT_EQ(Sprite::FromSvgText("not svg", "broken"), nullptr);

    auto renderer = SdlRenderer::Offscreen(64, 64);
    SpriteRasterCache cache(100 * 200 + 50 * 100);
    auto a = cache.Get(*renderer, *sprite, 100, 100);
    ASSERT_NE(a.texture, nullptr);
    // Proportions are kept while covering the size asked for.
    EXPECT_EQ(a.texture->Width(), 100);
    EXPECT_EQ(a.texture->Height(), 200);
    EXPECT_EQ(cache.Get(*renderer, *sprite, 100, 100).texture, a.texture);
    cache.Get(*renderer, *sprite, 50, 50);
    EXPECT_EQ(cache.Rasterisations(), 2);
    cache.Get(*renderer, *sprite, 100, 100);  // drawn again: now the most recent
    cache.Get(*renderer, *sprite, 10, 10);    // over budget: the 50x50 goes
    EXPECT_EQ(cache.Entries(), 2u);
    cache.Get(*renderer, *sprite, 100, 100);
    EXPECT_EQ(cache.Rasterisations(), 3);
    cache.Get(*renderer, *sprite, 50, 50);
    EXPECT_EQ(cache.Rasterisations(), 4);

    // Another renderer never gets this one's textures; the null renderer gets stand-ins without pixels.
    NullRenderer null(64, 64);
    auto n = cache.Get(null, *sprite, 100, 100);
    ASSERT_NE(n.texture, nullptr);
    EXPECT_NE(n.texture, a.texture);
    EXPECT_EQ(cache.Rasterisations(), 4);
}

// The size is read from the document as the rasteriser reads it, without rasterising.
TEST(Sprite, NaturalSizeComesFromWidthHeightOrViewBox) {
    struct Case {
        const char* svg;
        float width, height;
    };
    for (const Case& c : std::vector<Case>{
             {R"(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="48"/>)", 96, 48},
             {R"(<svg width = '30px' height='2in' viewBox="0 0 1 1"/>)", 30, 192},
             {R"(<svg viewBox="0,0 540 960" preserveAspectRatio="none"/>)", 540, 960},
             {R"(<svg width="100%" height="100%" viewBox="-5 -5 64 32"/>)", 64, 32},
             {R"(<svg stroke-width="3" viewBox="0 0 12.5 8"/>)", 13, 8},
             {R"(<svg width="10" height="20"><rect width="10" height="20"/></svg>)", 10, 20},
         }) {
        auto sprite = Sprite::FromSvgText(c.svg, "case");
        ASSERT_NE(sprite, nullptr) << c.svg;
        EXPECT_EQ(sprite->Width(), c.width) << c.svg;
        EXPECT_EQ(sprite->Height(), c.height) << c.svg;
    }
}

std::vector<uint32_t> DrawnPixels(SdlRenderer& renderer, const Texture& texture) {
    renderer.BeginFrame(Color{0, 0, 0, 255});
    renderer.DrawTexture(texture, std::nullopt, RectF{0, 0, 300, 600}, Color{255, 255, 255, 255}, 0.0);
    std::vector<uint32_t> pixels(300 * 600);
    SDL_RenderReadPixels(renderer.Handle(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), 300 * 4);
    return pixels;
}

const std::string kGradient =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="150" height="300" viewBox="0 0 150 300">)svg"
    R"svg(<defs><radialGradient id="g" cx="50%" cy="50%" r="70%"><stop offset="0%" stop-color="#0F5A3C"/>)svg"
    R"svg(<stop offset="100%" stop-color="#F5B800"/></radialGradient></defs>)svg"
    R"svg(<rect width="150" height="300" fill="url(#g)"/><circle cx="75" cy="150" r="60" fill="#B27F00"/>)svg"
    R"svg(<path d="M10 10 L140 290" stroke="#FFFFFF" stroke-width="7"/></svg>)svg";

// Art prepared ahead of drawing, on worker threads, comes out as one rasterisation on this thread would.
TEST(SpriteRasterCache, PreparedArtMatchesARasterisationHere) {
    const std::string& svg = kGradient;
    auto sprite = Sprite::FromSvgText(svg, "prepared");
    ASSERT_NE(sprite, nullptr);
    auto renderer = SdlRenderer::Offscreen(300, 600);
    SpriteRasterCache cache;
    auto other = Sprite::FromSvgText(svg, "other");
    EXPECT_EQ(cache.Prepare(*renderer, {{sprite.get(), 300, 600}, {sprite.get(), 300, 600}, {other.get(), 30, 60}}), 2);
    auto prepared = cache.Get(*renderer, *sprite, 300, 600);
    EXPECT_EQ(cache.Rasterisations(), 2);  // the frame finds it ready
    EXPECT_EQ(cache.Prepare(*renderer, {{other.get(), 30, 60}}), 0);
    ASSERT_NE(prepared.texture, nullptr);
    EXPECT_EQ(prepared.texture->Width(), 300);
    EXPECT_EQ(prepared.texture->Height(), 600);

    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* whole = IMG_LoadSizedSVG_RW(rw, 300, 600);
    SDL_RWclose(rw);
    ASSERT_NE(whole, nullptr);
    auto reference = renderer->CreateTexture(whole);
    SDL_FreeSurface(whole);
    auto a = DrawnPixels(*renderer, *prepared.texture);
    auto b = DrawnPixels(*renderer, *reference);
    EXPECT_EQ(a, b);
}

// A cache that does not wait rasterises nothing on the drawing thread: until a size lands it hands out the
// nearest size of the same sprite already made (or nothing), and what lands is what a waiting cache makes.
TEST(SpriteRasterCache, WithoutWaitingDrawsTheNearestSizeUntilTheMissingOneLands) {
    auto sprite = Sprite::FromSvgText(kGradient, "async");
    ASSERT_NE(sprite, nullptr);
    auto renderer = SdlRenderer::Offscreen(300, 600);
    SpriteRasterCache cache;
    cache.SetWait(false);
    const auto land = [&] {
        for (int i = 0; i < 2000 && cache.Pending(); ++i) {
            cache.Land(*renderer);
            if (cache.Pending()) SDL_Delay(5);
        }
        return !cache.Pending();
    };

    EXPECT_EQ(cache.Prepare(*renderer, {{sprite.get(), 30, 60}}), 0);
    EXPECT_TRUE(cache.Pending());
    EXPECT_EQ(cache.Get(*renderer, *sprite, 30, 60).texture, nullptr);  // finished or not, it lands in a frame
    ASSERT_TRUE(land());
    auto small = cache.Get(*renderer, *sprite, 30, 60);
    ASSERT_NE(small.texture, nullptr);
    EXPECT_EQ(small.texture->Width(), 30);

    for (int frame = 0; frame < 2; ++frame) EXPECT_EQ(cache.Get(*renderer, *sprite, 300, 600).texture, small.texture);
    ASSERT_TRUE(land());
    EXPECT_EQ(cache.Rasterisations(), 2);  // asked twice, made once
    auto big = cache.Get(*renderer, *sprite, 300, 600);
    ASSERT_NE(big.texture, nullptr);
    EXPECT_EQ(big.texture->Width(), 300);
    EXPECT_EQ(big.texture->Height(), 600);
    SpriteRasterCache waiting;
    auto reference = waiting.Get(*renderer, *sprite, 300, 600);
    ASSERT_NE(reference.texture, nullptr);
    EXPECT_EQ(DrawnPixels(*renderer, *big.texture), DrawnPixels(*renderer, *reference.texture));

    // Going with work still on the workers (the sprite first) leaves nothing behind.
    cache.Prepare(*renderer, {{sprite.get(), 150, 300}, {sprite.get(), 600, 1200}});
    sprite.reset();
}

// Screens load their own copies of a picture: each size of one document is made once for all of them.
TEST(SpriteRasterCache, SpritesOfOneDocumentShareTheirPictures) {
    auto menu = Sprite::FromSvgText(kGradient, "menu felt");
    auto table = Sprite::FromSvgText(kGradient, "table felt");
    auto square = Sprite::FromSvgText(kSquare, "square");
    ASSERT_TRUE(menu && table && square);
    EXPECT_EQ(menu->Id(), table->Id());
    EXPECT_NE(menu->Id(), square->Id());
    auto renderer = SdlRenderer::Offscreen(64, 64);
    SpriteRasterCache cache;
    auto a = cache.Get(*renderer, *menu, 150, 300);
    ASSERT_NE(a.texture, nullptr);
    EXPECT_EQ(cache.Get(*renderer, *table, 150, 300).texture, a.texture);
    EXPECT_EQ(cache.Prepare(*renderer, {{table.get(), 150, 300}, {square.get(), 150, 300}}), 1);
    EXPECT_EQ(cache.Rasterisations(), 2);
}

// Making a texture costs the main thread in proportion to its pixels: a frame lands at most its budget's
// worth, or one picture however large, and the rest in the frames after, until everything has landed.
TEST(SpriteRasterCache, LandingKeepsEachFrameToItsBudgetAndLandsEverything) {
    auto sprite = Sprite::FromSvgText(kGradient, "landing");
    ASSERT_NE(sprite, nullptr);
    auto renderer = SdlRenderer::Offscreen(64, 64);
    SpriteRasterCache cache;
    cache.SetWait(false);
    const int64_t budget = 2 * 160 * 320;
    cache.SetLandBudget(budget);
    std::vector<SpriteRasterCache::Request> requests;
    for (int w : {150, 152, 154, 156, 600}) requests.push_back({sprite.get(), w, 2 * w});
    EXPECT_EQ(cache.Prepare(*renderer, requests), 0);
    // Everything finished on the workers before the first frame takes any of it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int frames = 0;
    for (int i = 0; i < 2000 && cache.Pending(); ++i) {
        const int64_t before = cache.CachedPixels();
        const int landed = cache.Land(*renderer);
        const int64_t made = cache.CachedPixels() - before;
        EXPECT_TRUE(made <= budget || landed == 1) << landed << " pictures, " << made << " pixels in one frame";
        if (landed > 0) ++frames;
        if (cache.Pending()) SDL_Delay(2);
    }
    EXPECT_FALSE(cache.Pending());
    EXPECT_EQ(cache.Entries(), requests.size());
    EXPECT_GE(frames, 3);  // the large one alone, the four small ones two at a time
    for (const auto& r : requests) EXPECT_NE(cache.Get(*renderer, *sprite, r.width, r.height).texture, nullptr);
    EXPECT_EQ(cache.Rasterisations(), static_cast<int64_t>(requests.size()));
}

TEST(SdlRenderer, TexturesOutlivingTheirRendererAreSafeToReleaseUnderASan) {
    auto renderer = SdlRenderer::Offscreen(8, 8);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    auto texture = renderer->CreateTexture(surface);
    SDL_FreeSurface(surface);
    ASSERT_NE(texture, nullptr);
    renderer.reset();
    texture.reset();  // would destroy an SDL texture twice without the renderer's liveness check
    SUCCEED();
}

}  // namespace
