#include "engine/render/Sprite.h"
#include "engine/text/FontAsset.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/SpriteAsset.h"
#include "engine/text/TextLayout.h"
#include "support/BuildPaths.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace Engine;

constexpr const char* kCoinSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40"><circle cx="20" cy="20" r="18" fill="#F5B800"/></svg>)";

class TextLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        TTF_Init();
        font = FontAsset::Load("body", std::string(TestPaths::AssetDir()) + "/fonts/DejaVuSans.ttf");
        ASSERT_NE(font, nullptr);
        auto sprites = std::make_shared<SpriteAsset>();
        sprites->Add(Sprite::FromSvgText(kCoinSvg, "coin"));
        font->SetSprites(sprites);
    }
    static void TearDownTestSuite() { font.reset(); }

    TextSettings Settings() const {
        TextSettings s;
        s.font = font;
        s.fontSize = 40;
        s.color = Color{10, 20, 30, 255};
        return s;
    }
    // Horizontal extent of the visible quads of one line.
    static std::pair<float, float> LineExtent(const TextInfo& info, int line) {
        float lo = 1e9f, hi = -1e9f;
        for (const auto& c : info.characterInfo) {
            if (!c.isVisible || c.lineNumber != line) continue;
            const auto& v = info.meshInfo[c.materialReferenceIndex].vertices;
            for (int k = 0; k < 4; ++k) {
                lo = std::min(lo, v[c.vertexIndex + k].x);
                hi = std::max(hi, v[c.vertexIndex + k].x);
            }
        }
        return {lo, hi};
    }

    static std::shared_ptr<FontAsset> font;
};
std::shared_ptr<FontAsset> TextLayoutTest::font;

TEST_F(TextLayoutTest, EachVisibleCharacterOwnsFourVerticesOfItsSubMesh) {
    TextInfo info = TextLayout::Build("A b", Settings(), RectF{0, 0, 400, 100});
    ASSERT_EQ(info.CharacterCount(), 3);
    ASSERT_EQ(info.meshInfo.size(), 1u);
    const auto& a = info.characterInfo[0];
    const auto& space = info.characterInfo[1];
    const auto& b = info.characterInfo[2];
    EXPECT_TRUE(a.isVisible);
    EXPECT_FALSE(space.isVisible);
    EXPECT_EQ(space.vertexIndex, -1);
    EXPECT_EQ(a.vertexIndex, 0);
    EXPECT_EQ(b.vertexIndex, 4);
    EXPECT_EQ(info.meshInfo[0].vertices.size(), 8u);
    EXPECT_EQ(info.meshInfo[0].indices.size(), 12u);
    const auto& v = info.meshInfo[0].vertices;
    // bottom-left, top-left, top-right, bottom-right; y up; inside the rectangle; in reading order.
    EXPECT_LT(v[0].y, v[1].y);
    EXPECT_LT(v[1].x, v[2].x);
    EXPECT_EQ(v[0].x, v[1].x);
    EXPECT_GE(v[0].x, -1.5f);  // one pixel of atlas padding
    EXPECT_LE(v[1].y, 100.f);
    EXPECT_LT(v[2].x, v[4].x);
    EXPECT_EQ(v[0].color, (Color{10, 20, 30, 255}));
    EXPECT_EQ(info.VisibleCharacterCount(), 2);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheLineInTheRectangle) {
    const RectF rect{-200, -50, 400, 100};
    auto place = [&](TextAlignH h, TextAlignV v) {
        auto s = Settings();
        s.alignH = h;
        s.alignV = v;
        return TextLayout::Build("Mid", s, rect);
    };
    TextInfo left = place(TextAlignH::Left, TextAlignV::Top);
    TextInfo center = place(TextAlignH::Center, TextAlignV::Middle);
    TextInfo right = place(TextAlignH::Right, TextAlignV::Bottom);
    auto [l0, l1] = LineExtent(left, 0);
    auto [c0, c1] = LineExtent(center, 0);
    auto [r0, r1] = LineExtent(right, 0);
    EXPECT_NEAR(l0, -200, 4);
    EXPECT_NEAR((c0 + c1) / 2, 0, 4);
    EXPECT_NEAR(r1, 200, 4);
    // Top: the first line's ascender touches the top; bottom: the descender touches the bottom.
    EXPECT_NEAR(left.lineInfo[0].baseline + left.lineInfo[0].ascender, 50, 0.01);
    EXPECT_NEAR(right.lineInfo[0].baseline - right.lineInfo[0].descender, -50, 0.01);
    EXPECT_NEAR(center.lineInfo[0].baseline + center.lineInfo[0].ascender - center.height / 2, 0, 0.01);
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndBreaksLongWords) {
    auto s = Settings();
    TextInfo words = TextLayout::Build("aaa bbb", s, RectF{0, 0, 100, 300});
    ASSERT_EQ(words.lineInfo.size(), 2u);
    EXPECT_EQ(words.characterInfo[words.lineInfo[1].firstCharacterIndex].character, U'b');
    EXPECT_LT(words.lineInfo[1].baseline, words.lineInfo[0].baseline);
    auto [x0, x1] = LineExtent(words, 1);
    EXPECT_NEAR(x0, 0, 4);  // the second line starts at the left edge again

    TextInfo word = TextLayout::Build("mmmmmmmmmm", s, RectF{0, 0, 100, 300});
    EXPECT_GE(word.lineInfo.size(), 3u);
    for (int i = 0; i < static_cast<int>(word.lineInfo.size()); ++i) EXPECT_LE(word.lineInfo[i].width, 100.5f);

    s.wrap = false;
    EXPECT_EQ(TextLayout::Build("aaa bbb", s, RectF{0, 0, 100, 300}).lineInfo.size(), 1u);
    EXPECT_EQ(TextLayout::Build("a\n\nb", s, RectF{0, 0, 100, 300}).lineInfo.size(), 3u);
}

TEST_F(TextLayoutTest, AutoSizePicksTheLargestSizeThatFits) {
    auto s = Settings();
    s.autoSize = true;
    s.minSize = 10;
    s.maxSize = 80;
    TextInfo shortText = TextLayout::Build("Hi", s, RectF{0, 0, 600, 200});
    EXPECT_EQ(shortText.fontSizeUsed, 80);

    const RectF box{0, 0, 300, 120};
    TextInfo longText = TextLayout::Build("The quick brown fox jumps over the lazy dog", s, box);
    EXPECT_LT(longText.fontSizeUsed, 80);
    EXPECT_GT(longText.fontSizeUsed, 10);
    EXPECT_LE(longText.height, box.h + 0.01);
    s.fontSize = longText.fontSizeUsed * 1.1f;
    s.autoSize = false;
    EXPECT_GT(TextLayout::Build("The quick brown fox jumps over the lazy dog", s, box).height, box.h);

    s.autoSize = true;
    TextInfo tooLong = TextLayout::Build(std::string(400, 'x'), s, RectF{0, 0, 50, 20});
    EXPECT_EQ(tooLong.fontSizeUsed, 10);  // never below the minimum
}

// Fitting tries many sizes; only the size it settles on may rasterise glyphs, or every trial size would
// keep an atlas page of its own for the rest of the run.
TEST_F(TextLayoutTest, AutoSizeRasterisesOnlyTheSizeItSettlesOn) {
    // A face of its own: the suite's shared one has glyphs at other tests' sizes.
    auto own = FontAsset::Load("fitted", std::string(TestPaths::AssetDir()) + "/fonts/DejaVuSans.ttf");
    ASSERT_NE(own, nullptr);
    auto s = Settings();
    s.font = own;
    s.autoSize = true;
    s.minSize = 10;
    s.maxSize = 80;
    TextInfo fitted = TextLayout::Build("The quick brown fox jumps over the lazy dog", s, RectF{0, 0, 300, 120});
    const int settled = static_cast<int>(std::lround(fitted.fontSizeUsed));
    EXPECT_GT(own->Atlas(settled, false)->PageCount(), 0);
    for (int px : {80, 45}) {
        if (px != settled) {
            EXPECT_EQ(own->Atlas(px, false)->PageCount(), 0) << px;
        }
    }
    // A small font's page is small.
    EXPECT_LT(own->Atlas(12, false)->PageSize(), FontAtlas::MAX_PAGE_SIZE);
}

TEST_F(TextLayoutTest, TruncateHidesLinesBelowTheRectangle) {
    auto s = Settings();
    s.overflow = TextOverflow::Truncate;
    TextInfo info = TextLayout::Build("one\ntwo\nthree", s, RectF{0, 0, 400, 100});
    EXPECT_TRUE(info.isTruncated);
    for (const auto& c : info.characterInfo) {
        if (c.lineNumber == 2) {
            EXPECT_FALSE(c.isVisible);
        } else if (c.lineNumber == 0 && c.character != U'\n') {
            EXPECT_TRUE(c.isVisible);
        }
    }
    s.overflow = TextOverflow::Overflow;
    EXPECT_FALSE(TextLayout::Build("one\ntwo\nthree", s, RectF{0, 0, 400, 100}).isTruncated);
}

TEST_F(TextLayoutTest, InlineSpritesHaveTheirOwnSubMeshAndTakeTheTintWhenAsked) {
    auto s = Settings();
    TextInfo tinted = TextLayout::Build("Reroll <sprite=0 tint=1>5", s, RectF{0, 0, 600, 100});
    ASSERT_EQ(tinted.CharacterCount(), 9);
    const auto& sprite = tinted.characterInfo[7];
    EXPECT_EQ(sprite.elementType, TextElementKind::Sprite);
    ASSERT_TRUE(sprite.isVisible);
    const auto& mesh = tinted.meshInfo[sprite.materialReferenceIndex];
    ASSERT_NE(mesh.sprite, nullptr);
    EXPECT_EQ(mesh.sprite->Name(), "coin");
    EXPECT_EQ(mesh.vertices[sprite.vertexIndex].color, s.color);
    // The price follows the sprite on the same line.
    EXPECT_GT(tinted.characterInfo[8].originX, sprite.originX);
    EXPECT_EQ(tinted.characterInfo[8].materialReferenceIndex, tinted.characterInfo[0].materialReferenceIndex);

    TextInfo plain = TextLayout::Build("<sprite name=\"coin\">", s, RectF{0, 0, 600, 100});
    const auto& p = plain.characterInfo[0];
    EXPECT_EQ(plain.meshInfo[p.materialReferenceIndex].vertices[p.vertexIndex].color, (Color{255, 255, 255, 255}));

    TextInfo missing = TextLayout::Build("a<sprite=7>b", s, RectF{0, 0, 600, 100});
    EXPECT_FALSE(missing.characterInfo[1].isVisible);
    EXPECT_EQ(missing.VisibleCharacterCount(), 2);
}

TEST_F(TextLayoutTest, SizeAndBoldTagsUseTheirOwnAtlas) {
    auto s = Settings();
    TextInfo info = TextLayout::Build("a<size=20>a</size><b>a</b>", s, RectF{0, 0, 600, 100});
    ASSERT_EQ(info.CharacterCount(), 3);
    std::vector<int> meshes;
    for (const auto& c : info.characterInfo) meshes.push_back(c.materialReferenceIndex);
    EXPECT_NE(meshes[0], meshes[1]);
    EXPECT_NE(meshes[0], meshes[2]);
    EXPECT_EQ(info.characterInfo[1].pointSize, 20);
    auto height = [&](int i) {
        const auto& c = info.characterInfo[i];
        const auto& v = info.meshInfo[c.materialReferenceIndex].vertices;
        return v[c.vertexIndex + 1].y - v[c.vertexIndex].y;
    };
    EXPECT_LT(height(1), height(0) * 0.7f);
}

}  // namespace
