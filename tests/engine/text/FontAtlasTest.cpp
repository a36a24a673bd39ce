// A page keeps its pixels only in the texture of the renderer that drew it: glyphs added later are written
// into that texture, and a renderer that never had the page gets it whole again.

#include "engine/render/NullRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/text/FontAtlas.h"
#include "support/BuildPaths.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace Engine;

const std::string kFont = std::string(TestPaths::AssetDir()) + "/fonts/DejaVuSans.ttf";
constexpr int kPixelSize = 24;

std::unique_ptr<FontAtlas> OpenAtlas() {
    if (TTF_WasInit() == 0) TTF_Init();
    return FontAtlas::Open(kFont, kPixelSize, false);
}

void Place(FontAtlas& atlas, const std::u32string& text) {
    for (char32_t c : text) atlas.Glyph(c);
}

// The page texture drawn 1:1 over black into a page-sized target, read back: white glyphs show their
// coverage.
std::vector<uint32_t> DrawPage(FontAtlas& atlas, IRenderer& renderer) {
    renderer.BeginFrame(Color{0, 0, 0, 255});
    const Texture* page = atlas.PageTexture(renderer, 0);
    if (!page) return {};
    renderer.DrawTexture(*page, std::nullopt,
                         RectF{0, 0, static_cast<float>(page->Width()), static_cast<float>(page->Height())},
                         Color{255, 255, 255, 255}, 0.0);
    renderer.EndFrame();
    auto* sdl = dynamic_cast<SdlRenderer*>(&renderer);
    if (!sdl) return {};
    std::vector<uint32_t> pixels(static_cast<size_t>(atlas.PageSize()) * atlas.PageSize());
    SDL_RenderReadPixels(sdl->Handle(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), atlas.PageSize() * 4);
    return pixels;
}

// Each step places more glyphs on page 0, then one renderer draws the page: 'a' a software renderer,
// 'b' a second software renderer made after the first is gone, 'n' the null renderer.
struct Case {
    const char* name;
    std::string renderers;
};

TEST(FontAtlasPages, PixelsOfAPageDrawnOverSeveralFramesAndRenderersAreThoseOfAFreshAtlas) {
    // The last step runs onto a second line of the page, which outgrows the texture of the first.
    const std::vector<std::u32string> steps = {U"Hi", U"jog!", U"WQ@g0123456789ABCDEFGHIJ"};
    const Case cases[] = {
        {"later frames of one renderer", "aaa"},
        {"a second renderer after the first is gone", "aab"},
        {"the null renderer first", "nna"},
        {"null between two software renderers", "anb"},
    };
    auto fresh = OpenAtlas();
    ASSERT_NE(fresh, nullptr);
    std::u32string all;
    for (const auto& step : steps) all += step;
    Place(*fresh, all);
    const int size = fresh->PageSize();
    ASSERT_EQ(fresh->PageCount(), 1);
    ASSERT_GT(fresh->Glyph(all.back()).rect.y, 0);
    const auto expected = DrawPage(*fresh, *SdlRenderer::Offscreen(size, size));
    ASSERT_FALSE(expected.empty());

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto atlas = OpenAtlas();
        std::unique_ptr<SdlRenderer> software = SdlRenderer::Offscreen(size, size);
        NullRenderer null(size, size);
        std::vector<uint32_t> pixels;
        uint64_t lastSerial = 0;
        int lastHeight = 0;
        char lastRenderer = 0;
        for (size_t i = 0; i < steps.size(); ++i) {
            Place(*atlas, steps[i]);
            const char which = c.renderers[i];
            if (which == 'b' && lastRenderer != 'b') {
                software.reset();
                software = SdlRenderer::Offscreen(size, size);
            }
            IRenderer& renderer = which == 'n' ? static_cast<IRenderer&>(null) : *software;
            pixels = DrawPage(*atlas, renderer);
            const Texture* texture = atlas->PageTexture(renderer, 0);
            ASSERT_NE(texture, nullptr);
            // Glyphs that fit the texture already drawn are written into it, not into a new one each time.
            if (which == lastRenderer && texture->Height() == lastHeight) {
                EXPECT_EQ(texture->Serial(), lastSerial) << "step " << i;
            }
            lastSerial = texture->Serial();
            lastHeight = texture->Height();
            lastRenderer = which;
        }
        for (char32_t ch : all) {
            const GlyphInfo& got = atlas->Glyph(ch);
            const GlyphInfo& want = fresh->Glyph(ch);
            EXPECT_EQ(std::tie(got.rect.x, got.rect.y, got.rect.w, got.rect.h),
                      std::tie(want.rect.x, want.rect.y, want.rect.w, want.rect.h));
            EXPECT_EQ(got.offsetX, want.offsetX);
            EXPECT_EQ(got.offsetY, want.offsetY);
        }
        ASSERT_EQ(pixels.size(), expected.size());
        int differing = 0;
        for (size_t k = 0; k < pixels.size(); ++k) differing += pixels[k] != expected[k] ? 1 : 0;
        EXPECT_EQ(differing, 0);
    }
}

}  // namespace
