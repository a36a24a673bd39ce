#include "engine/render/NullRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRasterCache.h"

#include <SDL.h>
#include <gtest/gtest.h>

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
