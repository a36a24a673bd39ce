// The in-memory target's own fills and copies: they must blend as SDL does, cover the same pixels under
// any clip, and take only the triangle lists they can draw exactly.

#include "engine/render/SdlRenderer.h"
#include "engine/render/SoftBlit.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace {

using namespace Engine;

// Straight alpha over the destination, channel by channel, as SDL's blend is written.
uint32_t Reference(uint32_t dst, uint32_t src, Color m) {
    auto ch = [](uint32_t p, int shift) { return (p >> shift) & 0xFFu; };
    uint32_t a = ch(src, 24) * m.a / 255;
    uint32_t rgb[3] = {ch(src, 16) * m.r / 255, ch(src, 8) * m.g / 255, ch(src, 0) * m.b / 255};
    if (a == 0) return dst;
    uint32_t out = (a + (255 - a) * ch(dst, 24) / 255) << 24;
    for (int i = 0; i < 3; ++i) {
        const int shift = 16 - 8 * i;
        out |= (rgb[i] * a / 255 + (255 - a) * ch(dst, shift) / 255) << shift;
    }
    return out;
}

// Pixels of any alpha; with `runs`, in runs of eight of one kind (clear, opaque or any), as a picture's
// pixels mostly come, so that the loops' ways for wholly clear and wholly opaque runs are taken too.
std::vector<uint32_t> Noise(size_t count, uint32_t seed, bool runs = false) {
    std::mt19937 random(seed);
    std::vector<uint32_t> pixels(count);
    uint32_t pick = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!runs || i % 8 == 0) pick = random() % 4;
        const uint32_t alpha = pick == 0 ? 0 : pick == 1 ? 255 : random() % 256;
        pixels[i] = (alpha << 24) | (random() & 0xFFFFFF);
    }
    return pixels;
}

TEST(SoftBlit, FillsAndCopiesBlendAsStraightAlphaForEveryRunLengthAndTint) {
    const std::array<Color, 5> tints{Color{}, Color{255, 255, 255, 128}, Color{200, 40, 90, 255},
                                     Color{10, 250, 128, 1}, Color{255, 255, 255, 240}};
    // Up to two runs of the widest loop, one of the narrower and a few pixels past them.
    for (int length = 1; length <= 23; ++length) {
        const float w = static_cast<float>(length);
        for (const Color& tint : tints) {
            for (const uint32_t seed : {2u, 5u, 6u}) {
                auto dst = Noise(static_cast<size_t>(length), 1);
                auto src = Noise(static_cast<size_t>(length), seed, seed != 2);
                auto expected = dst;
                for (int i = 0; i < length; ++i) expected[i] = Reference(dst[i], src[i], tint);
                SoftBlit::Target target{dst.data(), length * 4, length, 1, RectI{0, 0, length, 1}};
                SoftBlit::Source source{src.data(), length * 4, length, 1};
                SoftBlit::Copy(target, RectF{0, 0, w, 1}, source, RectF{0, 0, w, 1}, tint);
                EXPECT_EQ(dst, expected) << "copy, " << length << " pixels, tint alpha " << int{tint.a} << ", seed "
                                         << seed;
            }
            auto filled = Noise(static_cast<size_t>(length), 3);
            auto expectedFill = filled;
            const uint32_t colour = 0xFF000000u | (uint32_t{tint.r} << 16) | (uint32_t{tint.g} << 8) | tint.b;
            for (int i = 0; i < length; ++i)
                expectedFill[i] = Reference(filled[i], colour, Color{255, 255, 255, tint.a});
            // Blended while copied from elsewhere, the same pixels.
            std::vector<uint32_t> over(filled.size(), 0);
            SoftBlit::FillOver(SoftBlit::Target{over.data(), length * 4, length, 1, RectI{0, 0, length, 1}},
                               SoftBlit::Source{filled.data(), length * 4, length, 1}, RectF{0, 0, w, 1}, tint);
            EXPECT_EQ(over, expectedFill) << "fill over, " << length << " pixels, alpha " << int{tint.a};
            SoftBlit::Target target{filled.data(), length * 4, length, 1, RectI{0, 0, length, 1}};
            SoftBlit::Fill(target, RectF{0, 0, w, 1}, tint);
            EXPECT_EQ(filled, expectedFill) << "fill, " << length << " pixels, alpha " << int{tint.a};
        }
    }
}

// Every byte under every alpha: the vector loops divide by 255 in their own way, which must agree with the
// exact division for all of them.
TEST(SoftBlit, EveryChannelValueBlendsExactlyUnderEveryAlpha) {
    std::vector<uint32_t> bytes(256), opaque(256);
    for (uint32_t v = 0; v < 256; ++v) {
        bytes[v] = (v << 24) | (v << 16) | ((255 - v) << 8) | v;
        opaque[v] = 0xFF000000u | ((255 - v) << 16) | (v << 8) | (v ^ 0x5Au);
    }
    for (uint32_t a = 0; a < 256; ++a) {
        const Color fill{static_cast<uint8_t>(a), 0, static_cast<uint8_t>(255 - a), static_cast<uint8_t>(a)};
        const Color fade{255, 255, 255, static_cast<uint8_t>(a)};
        auto filled = bytes, copied = bytes;
        std::vector<uint32_t> expectedFill(256), expectedCopy(256);
        const uint32_t colour = 0xFF000000u | (uint32_t{fill.r} << 16) | (uint32_t{fill.g} << 8) | fill.b;
        for (size_t i = 0; i < 256; ++i) {
            expectedFill[i] = Reference(bytes[i], colour, Color{255, 255, 255, fill.a});
            expectedCopy[i] = Reference(bytes[i], opaque[i], fade);
        }
        SoftBlit::Fill(SoftBlit::Target{filled.data(), 256 * 4, 256, 1, RectI{0, 0, 256, 1}}, RectF{0, 0, 256, 1},
                       fill);
        SoftBlit::Copy(SoftBlit::Target{copied.data(), 256 * 4, 256, 1, RectI{0, 0, 256, 1}}, RectF{0, 0, 256, 1},
                       SoftBlit::Source{opaque.data(), 256 * 4, 256, 1}, RectF{0, 0, 256, 1}, fade);
        EXPECT_EQ(filled, expectedFill) << "fill alpha " << a;
        EXPECT_EQ(copied, expectedCopy) << "copy alpha " << a;
    }
}

TEST(SoftBlit, ADrawUnderClipsGivesThePixelsOfTheWholeDraw) {
    constexpr int W = 37, H = 29;
    auto src = Noise(13 * 7, 4);
    SoftBlit::Source source{src.data(), 13 * 4, 13, 7};
    // Stretched, shrunk, at fractional places, and partly off the target.
    const std::array<RectF, 3> places{RectF{2.3f, 1.7f, 30.5f, 21.2f}, RectF{-4.6f, 3.5f, 9.1f, 4.4f},
                                      RectF{20.5f, 20.5f, 40.f, 40.f}};
    for (const RectF& place : places) {
        std::vector<uint32_t> whole(W * H, 0xFF336699u), pieces = whole;
        SoftBlit::Target target{whole.data(), W * 4, W, H, RectI{0, 0, W, H}};
        SoftBlit::Copy(target, place, source, RectF{1, 1, 11, 5}, Color{250, 200, 150, 220});
        SoftBlit::Fill(target, place, Color{0, 0, 0, 90});
        target.pixels = pieces.data();
        for (RectI clip : {RectI{0, 0, 17, 11}, RectI{17, 0, 20, 11}, RectI{0, 11, 5, 18}, RectI{5, 11, 32, 18}}) {
            target.clip = clip;
            SoftBlit::Copy(target, place, source, RectF{1, 1, 11, 5}, Color{250, 200, 150, 220});
            SoftBlit::Fill(target, place, Color{0, 0, 0, 90});
        }
        EXPECT_EQ(pieces, whole) << place.x << "," << place.y;
    }
}

// A panel whose face inside its edge is one colour: filling the pixels that take the face's texels gives
// what the copy gives, stretched, shrunk, tinted, faded and under a clip, over any pixels; and the face is
// found, all of it of that colour.
TEST(SoftBlit, APanelsOneColourFaceFilledGivesThePixelsOfItsCopy) {
    constexpr int PW = 90, PH = 60;
    std::vector<uint32_t> art(PW * PH, 0xFFF4E9D4u);
    for (int y = 0; y < PH; ++y) {
        for (int x = 0; x < PW; ++x) {
            const bool edge = x < 4 || y < 4 || x >= PW - 4 || y >= PH - 6;
            const bool corner = (x < 6 || x >= PW - 6) && (y < 6 || y >= PH - 6);
            if (edge) art[y * PW + x] = corner ? 0x40B27F00u : 0xFFE7D8BDu;
        }
    }
    const SoftBlit::Source source{art.data(), PW * 4, PW, PH};
    uint32_t colour = 0;
    const RectI face = SoftBlit::PlainTexels(source, colour);
    EXPECT_EQ(colour, 0xFFF4E9D4u);
    EXPECT_GE(face.w * face.h, (PW - 8) * (PH - 10) * 9 / 10);
    for (int y = face.y; y < face.y + face.h; ++y) {
        for (int x = face.x; x < face.x + face.w; ++x) ASSERT_EQ(art[y * PW + x], colour) << x << "," << y;
    }
    struct Case {
        RectF rect, texels;
        Color modulate;
        RectI clip;
    };
    constexpr int W = 200, H = 160;
    const std::vector<Case> cases{
        {{10, 10, 90, 60}, {0, 0, PW, PH}, {255, 255, 255, 255}, {0, 0, W, H}},
        {{3.3f, 7.6f, 171.4f, 133.9f}, {0, 0, PW, PH}, {255, 255, 255, 255}, {0, 0, W, H}},
        {{20.5f, 12.25f, 47.1f, 31.7f}, {0, 0, PW, PH}, {200, 120, 255, 255}, {0, 0, W, H}},
        {{-30.2f, 5.5f, 180.f, 120.f}, {2, 3, 80, 50}, {255, 255, 255, 90}, {0, 0, W, H}},
        {{4.5f, 4.5f, 150.2f, 101.3f}, {0, 0, PW, PH}, {90, 200, 40, 170}, {37, 21, 80, 61}},
    };
    for (const Case& c : cases) {
        auto copied = Noise(W * H, 9);
        auto filled = copied;
        SoftBlit::Copy(SoftBlit::Target{copied.data(), W * 4, W, H, c.clip}, c.rect, source, c.texels, c.modulate);
        SoftBlit::CopyWithPlain(SoftBlit::Target{filled.data(), W * 4, W, H, c.clip}, c.rect, source, c.texels,
                                c.modulate, face, colour);
        EXPECT_EQ(filled, copied) << c.rect.x << "," << c.rect.y;
    }
}

// Drawn over pixels read from elsewhere, as the frame recorder puts kept pixels back, or over one colour, as
// it puts back a plain tile: the clip ends up as those pixels copied there and then drawn over, whatever of
// it the drawing covers.
TEST(SoftBlit, ADrawOverPixelsFromElsewhereLeavesWhatACopyThenTheDrawLeaves) {
    constexpr int W = 37, H = 29;
    auto src = Noise(13 * 7, 4, true);
    const SoftBlit::Source source{src.data(), 13 * 4, 13, 7};
    auto noise = Noise(W * H, 8);
    const SoftBlit::Source under{noise.data(), W * 4, W, H};
    // Translucent, so that its alpha takes part in the blend.
    constexpr uint32_t PLAIN = 0x9A40C0E0u;
    const std::vector<uint32_t> plain(W * H, PLAIN);
    const std::array<RectF, 4> places{RectF{2.3f, 1.7f, 30.5f, 21.2f}, RectF{-4.6f, 3.5f, 9.1f, 4.4f},
                                      RectF{20.5f, 20.5f, 40.f, 40.f}, RectF{50.f, 2.f, 5.f, 5.f}};
    const std::array<Color, 4> colours{Color{250, 200, 150, 220}, Color{255, 255, 255, 240}, Color{},
                                       Color{0, 0, 0, 0}};
    for (const RectF& place : places) {
        for (const Color& colour : colours) {
            for (RectI clip : {RectI{0, 0, W, H}, RectI{3, 2, 17, 11}, RectI{17, 13, 20, 16}}) {
                for (const auto& [picture, oneColour] :
                     {std::pair{true, false}, std::pair{false, false}, std::pair{true, true}, std::pair{false, true}}) {
                    const std::vector<uint32_t>& kept = oneColour ? plain : noise;
                    std::vector<uint32_t> expected(W * H, 0xFF102030u), over = expected;
                    SoftBlit::Target target{expected.data(), W * 4, W, H, clip};
                    for (int y = clip.y; y < clip.y + clip.h; ++y) {
                        std::copy_n(kept.begin() + y * W + clip.x, clip.w, expected.begin() + y * W + clip.x);
                    }
                    if (picture) {
                        SoftBlit::Copy(target, place, source, RectF{1, 1, 11, 5}, colour);
                    } else {
                        SoftBlit::Fill(target, place, colour);
                    }
                    target.pixels = over.data();
                    if (picture && oneColour) {
                        SoftBlit::CopyOver(target, PLAIN, place, source, RectF{1, 1, 11, 5}, colour);
                    } else if (picture) {
                        SoftBlit::CopyOver(target, under, place, source, RectF{1, 1, 11, 5}, colour);
                    } else if (oneColour) {
                        SoftBlit::FillOver(target, PLAIN, place, colour);
                    } else {
                        SoftBlit::FillOver(target, under, place, colour);
                    }
                    EXPECT_EQ(over, expected)
                        << (picture ? "copy " : "fill ") << (oneColour ? "over one colour " : "") << place.x << ","
                        << place.y << ", alpha " << int{colour.a} << ", clip at " << clip.x << "," << clip.y;
                }
            }
        }
    }
}

TEST(SoftBlit, OnlyUnturnedRectanglesOfOneColourAreTakenAsQuads) {
    const Color c{10, 20, 30, 40};
    std::vector<Vertex> quad{{0, 0, c, 0, 0}, {8, 0, c, 1, 0}, {8, 4, c, 1, 1}, {0, 4, c, 0, 1}};
    struct Case {
        const char* what;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
        size_t quads;  // 0: not taken
    };
    auto turned = quad;
    for (auto& v : turned) {
        const float x = v.x, y = v.y;
        v.x = x * std::cos(0.2f) - y * std::sin(0.2f);
        v.y = x * std::sin(0.2f) + y * std::cos(0.2f);
    }
    auto flipped = quad;
    std::swap(flipped[0].u, flipped[1].u);
    std::swap(flipped[3].u, flipped[2].u);
    auto shaded = quad;
    shaded[2].color = Color{};
    auto twice = quad;
    for (const Vertex& v : quad) twice.push_back(Vertex{v.x + 8, v.y, c, v.u, v.v});
    const std::vector<Case> cases{
        {"a quad", quad, {0, 1, 2, 0, 2, 3}, 1},
        {"the other diagonal", quad, {0, 1, 3, 1, 2, 3}, 1},
        {"two quads side by side", twice, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}, 2},
        {"vertices in sixes", {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]}, {}, 1},
        {"turned", turned, {0, 1, 2, 0, 2, 3}, 0},
        {"mirrored picture", flipped, {0, 1, 2, 0, 2, 3}, 0},
        {"shaded corners", shaded, {0, 1, 2, 0, 2, 3}, 0},
        {"triangles over one half", quad, {0, 1, 2, 0, 1, 2}, 0},
        {"triangles leaving out neighbouring corners", quad, {0, 1, 2, 0, 1, 3}, 0},
        {"a lone triangle", quad, {0, 1, 2}, 0},
        {"an index past the vertices", quad, {0, 1, 2, 0, 2, 9}, 0},
    };
    for (const Case& k : cases) {
        std::vector<SoftBlit::Quad> quads;
        const bool taken = SoftBlit::AsQuads(k.vertices, k.indices, quads);
        EXPECT_EQ(taken, k.quads > 0) << k.what;
        if (taken) {
            EXPECT_EQ(quads.size(), k.quads) << k.what;
        }
    }
}

// The in-memory target draws these itself; SDL's own software renderer, on another surface, is the
// measure of what they should look like.
TEST(SoftBlit, TheInMemoryTargetDrawsWhatSdlsSoftwareRendererDraws) {
    constexpr int W = 48, H = 40;
    auto ours = SdlRenderer::Offscreen(W, H);
    SDL_Surface* theirsSurface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* theirs = SDL_CreateSoftwareRenderer(theirsSurface);
    ASSERT_NE(theirs, nullptr);
    SDL_SetRenderDrawBlendMode(theirs, SDL_BLENDMODE_BLEND);

    auto pixels = Noise(16 * 8, 5);
    SDL_Surface* picture =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), 16, 8, 32, 16 * 4, SDL_PIXELFORMAT_ARGB8888);
    auto texture = ours->CreateTexture(picture);
    ASSERT_TRUE(static_cast<const SdlTexture&>(*texture).Readable());
    SDL_Texture* theirTexture = SDL_CreateTextureFromSurface(theirs, picture);
    SDL_SetTextureBlendMode(theirTexture, SDL_BLENDMODE_BLEND);

    const Color tint{230, 180, 120, 200};
    std::vector<Vertex> quad{{4, 6, tint, 0, 0}, {20, 6, tint, 1, 0}, {20, 14, tint, 1, 1}, {4, 14, tint, 0, 1}};
    std::vector<Vertex> dim{{0, 0, Color{0, 0, 0, 100}, 0, 0},
                            {W, 0, Color{0, 0, 0, 100}, 0, 0},
                            {W, H, Color{0, 0, 0, 100}, 0, 0},
                            {0, H, Color{0, 0, 0, 100}, 0, 0}};
    const std::vector<int> indices{0, 1, 2, 0, 2, 3};

    ours->BeginFrame(Color{40, 90, 60, 255});
    ours->DrawGeometry(texture.get(), quad, indices);
    ours->DrawGeometry(nullptr, dim, indices);
    ours->DrawTexture(*texture, RectI{2, 1, 8, 4}, RectF{24, 20, 8, 4}, tint, 0.0);
    ours->EndFrame();

    SDL_SetRenderDrawColor(theirs, 40, 90, 60, 255);
    SDL_RenderClear(theirs);
    SDL_RenderGeometry(theirs, theirTexture, reinterpret_cast<const SDL_Vertex*>(quad.data()), 4, indices.data(), 6);
    SDL_RenderGeometry(theirs, nullptr, reinterpret_cast<const SDL_Vertex*>(dim.data()), 4, indices.data(), 6);
    SDL_SetTextureColorMod(theirTexture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(theirTexture, tint.a);
    SDL_Rect from{2, 1, 8, 4}, to{24, 20, 8, 4};
    SDL_RenderCopy(theirs, theirTexture, &from, &to);
    SDL_RenderFlush(theirs);

    int pitch = 0;
    const uint32_t* mine = ours->KeptPixels(pitch);
    ASSERT_NE(mine, nullptr);
    int off = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const uint32_t a = mine[y * pitch / 4 + x];
            const uint32_t b = static_cast<const uint32_t*>(theirsSurface->pixels)[y * theirsSurface->pitch / 4 + x];
            for (int shift = 0; shift < 32; shift += 8) {
                // SDL rounds its products its own way; a pixel of another picture differs by far more.
                off += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2;
            }
        }
    }
    EXPECT_EQ(off, 0);
    SDL_DestroyTexture(theirTexture);
    SDL_FreeSurface(picture);
    SDL_DestroyRenderer(theirs);
    SDL_FreeSurface(theirsSurface);
}

}  // namespace

namespace {

std::vector<Vertex> Turned(std::vector<Vertex> shape, float degrees, float cx, float cy) {
    const float r = degrees * 3.14159265f / 180.f;
    for (auto& v : shape) {
        const float x = v.x - cx, y = v.y - cy;
        v.x = cx + x * std::cos(r) - y * std::sin(r);
        v.y = cy + x * std::sin(r) + y * std::cos(r);
    }
    return shape;
}

}  // namespace

// Turned and projected shapes: the same pixels under any clip, no seam where two translucent triangles
// meet, and the picture laid on the shape as a copy lays it on a rectangle.
TEST(SoftBlit, TrianglesCoverTheSamePixelsUnderClipsWithoutSeamsAndLayThePictureOnTheShape) {
    constexpr int W = 48, H = 40;
    auto src = Noise(16 * 8, 6);
    for (auto& p : src) p |= 0xFF000000u;  // opaque, so that the comparison below sees the mapping alone
    SoftBlit::Source source{src.data(), 16 * 4, 16, 8};
    const Color tint{230, 180, 120, 255};
    const std::vector<Vertex> quad{
        {8, 10, tint, 0, 0}, {40, 10, tint, 1, 0}, {40, 30, tint, 1, 1}, {8, 30, tint, 0, 1}};
    const std::vector<int> indices{0, 1, 2, 0, 2, 3};
    const auto picture = Turned(quad, 27.f, 24, 20);
    // A translucent fan of six corners, as a projected cube's outline is drawn, with shaded corners.
    std::vector<Vertex> fan{{24, 20, Color{0, 0, 0, 90}, 0, 0}};
    for (int i = 0; i < 6; ++i) {
        const float a = static_cast<float>(i) * 3.14159265f / 3.f + 0.3f;
        fan.push_back(
            Vertex{24 + 15 * std::cos(a), 20 + 13 * std::sin(a), Color{0, 0, static_cast<uint8_t>(40 * i), 90}, 0, 0});
    }
    const std::vector<int> fanIndices{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 6, 0, 6, 1};

    std::vector<uint32_t> whole(W * H, 0xFF336699u), pieces = whole;
    SoftBlit::Target target{whole.data(), W * 4, W, H, RectI{0, 0, W, H}};
    SoftBlit::Triangles(target, picture, indices, &source);
    SoftBlit::Triangles(target, fan, fanIndices, nullptr);
    target.pixels = pieces.data();
    for (RectI clip : {RectI{0, 0, 17, 11}, RectI{17, 0, 31, 11}, RectI{0, 11, 5, 29}, RectI{5, 11, 43, 29}}) {
        target.clip = clip;
        SoftBlit::Triangles(target, picture, indices, &source);
        SoftBlit::Triangles(target, fan, fanIndices, nullptr);
    }
    EXPECT_EQ(pieces, whole);

    // One translucent colour over one colour: a pixel blended twice or missed would stand out.
    std::vector<uint32_t> seam(W * H, 0xFF336699u);
    target = SoftBlit::Target{seam.data(), W * 4, W, H, RectI{0, 0, W, H}};
    std::vector<Vertex> glass = Turned(quad, 41.f, 24, 20);
    for (auto& v : glass) v.color = Color{255, 255, 255, 100};
    SoftBlit::Triangles(target, glass, indices, nullptr);
    const uint32_t inside = seam[20 * W + 24];
    ASSERT_NE(inside, 0xFF336699u);
    for (uint32_t p : seam) EXPECT_TRUE(p == inside || p == 0xFF336699u) << std::hex << p;

    // Unturned, the picture lands as a copy puts it; turned half a turn, it lands turned.
    const std::vector<Vertex> even{
        {8, 12, tint, 0, 0}, {40, 12, tint, 1, 0}, {40, 28, tint, 1, 1}, {8, 28, tint, 0, 1}};
    std::vector<uint32_t> copied(W * H, 0xFF336699u), laid = copied, turned = copied;
    target = SoftBlit::Target{copied.data(), W * 4, W, H, RectI{0, 0, W, H}};
    SoftBlit::Copy(target, RectF{8, 12, 32, 16}, source, RectF{0, 0, 16, 8}, tint);
    target.pixels = laid.data();
    SoftBlit::Triangles(target, even, indices, &source);
    EXPECT_EQ(laid, copied);
    target.pixels = turned.data();
    SoftBlit::Triangles(target, Turned(even, 180.f, 24, 20), indices, &source);
    int off = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) off += turned[y * W + x] != laid[(H - 1 - y) * W + (W - 1 - x)];
    }
    EXPECT_EQ(off, 0);
}
