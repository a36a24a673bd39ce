/*
 * Checks how text layout turns a string into characters, lines and mesh quads, covering alignment,
 * line breaking, shrinking, automatic sizing, truncation, inline sprites and style tags. A test
 * adjusts a fresh TextSettings, passes it with a string and a rectangle to TextLayout::Build and
 * inspects the TextInfo it gets back. A character leads to its geometry through
 * materialReferenceIndex, which picks a sub-mesh, and vertexIndex, which is the first of its four
 * vertices there. One font is shared by the whole suite, so glyphs rasterised by one test remain
 * for the next, and the test that counts atlas pages loads a font of its own.
 */
#include "engine/render/Sprite.h"
#include "engine/text/FontAsset.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/SpriteAsset.h"
#include "engine/text/TextLayout.h"
#include "engine/text/Utf8.h"
#include "support/BuildPaths.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace Engine;

// The suite's only sprite, so it is index 0 as well as "coin", the name given in SetUpTestSuite;
// the sprite tests reach it both ways.
constexpr const char* kCoinSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40"><circle cx="20" cy="20" r="18" fill="#F5B800"/></svg>)";

class TextLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // SDL_ttf has to be initialised before a font can be opened.
        TTF_Init();
        font = FontAsset::Load("body", std::string(TestPaths::AssetDir()) + "/fonts/DejaVuSans.ttf");
        // A fatal assertion returns from this function, so a font that failed to load stops here
        // instead of being dereferenced at SetSprites.
        ASSERT_NE(font, nullptr);
        auto sprites = std::make_shared<SpriteAsset>();
        sprites->Add(Sprite::FromSvgText(kCoinSvg, "coin"));
        font->SetSprites(sprites);
    }
    // Releases the suite's reference here rather than leaving it to static destruction after main.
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
        // Starts inverted so that the first vertex replaces both; a line without visible quads
        // returns 1e9 and -1e9.
        float lo = 1e9f, hi = -1e9f;
        for (const auto& c : info.characterInfo) {
            // Has to come before the vertex lookup: a space has vertexIndex -1, which would read
            // in front of the array.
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

// Of the three characters only A and b get quads, which makes 2 * 4 = 8 vertices and 2 * 6 = 12
// indices, with b starting at vertex 4. The space keeps its entry in characterInfo but has -1 for
// a vertex index.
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
    // Vertex 2 is on A's right edge and vertex 4 on b's left edge.
    EXPECT_LT(v[2].x, v[4].x);
    EXPECT_EQ(v[0].color, (Color{10, 20, 30, 255}));
    EXPECT_EQ(info.VisibleCharacterCount(), 2);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheLineInTheRectangle) {
    // Spans x from -200 to 200 and y from -50 to 50, so the centre is the origin and the expected
    // positions are round numbers.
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
    // The slack of 4 covers side bearings and atlas padding, which move a quad's edge off the
    // exact alignment position.
    EXPECT_NEAR(l0, -200, 4);
    EXPECT_NEAR((c0 + c1) / 2, 0, 4);
    EXPECT_NEAR(r1, 200, 4);
    // Top: the first line's ascender touches the top; bottom: the descender touches the bottom.
    EXPECT_NEAR(left.lineInfo[0].baseline + left.lineInfo[0].ascender, 50, 0.01);
    // The descender is a positive distance below the baseline, hence the subtraction.
    EXPECT_NEAR(right.lineInfo[0].baseline - right.lineInfo[0].descender, -50, 0.01);
    // The block is centred on y = 0, so the first line's ascender lies half the block's height
    // above it.
    EXPECT_NEAR(center.lineInfo[0].baseline + center.lineInfo[0].ascender - center.height / 2, 0, 0.01);
}

// Each line's characters, without the spaces it ends with.
std::vector<std::string> Lines(const TextInfo& info) {
    // The index range of a line is inclusive at both ends. A line holding nothing but a newline
    // comes out as an empty string, and a sprite as its private-use character U+E000.
    std::vector<std::string> out;
    for (const auto& line : info.lineInfo) {
        std::u32string text;
        for (int i = line.firstCharacterIndex; i <= line.lastCharacterIndex; ++i) {
            text.push_back(info.characterInfo[i].character);
        }
        while (!text.empty() && (text.back() == U' ' || text.back() == U'\n')) text.pop_back();
        std::string utf8;
        for (char32_t c : text) Utf8::Append(utf8, c);
        out.push_back(utf8);
    }
    return out;
}

TEST_F(TextLayoutTest, LinesBreakOnlyWhereALineMayBreak) {
    auto s = Settings();
    TextInfo words = TextLayout::Build("aaa bbb", s, RectF{0, 0, 100, 300});
    ASSERT_EQ(Lines(words), (std::vector<std::string>{"aaa", "bbb"}));
    // With y up, a later line has the smaller baseline.
    EXPECT_LT(words.lineInfo[1].baseline, words.lineInfo[0].baseline);
    auto [x0, x1] = LineExtent(words, 1);
    EXPECT_NEAR(x0, 0, 4);  // the second line starts at the left edge again

    // Each case's label is a little wider than the widest line it should come out with, so that no more
    // fits on one.
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Neu-würfeln", {"Neu-", "würfeln"}},      // after a hyphen
        {"ab  cd", {"ab", "cd"}},                  // spaces hang at the end
        {"a\nbb cc", {"a", "bb", "cc"}},           // a line break, then a space
        {"Zar <sprite=0>25", {"Zar", "<sprite=0>25"}},  // the icon stays with its number
    };
    for (const auto& c : cases) {
        float widest = 0;
        // Measured from the markup in a width of 1e6, where nothing wraps, so a sprite tag counts
        // at its icon's width.
        for (const auto& line : c.lines) widest = std::max(widest, TextLayout::PreferredSize(line, s, 1e6f).first);
        auto lines = c.lines;
        for (auto& line : lines) {
            // rfind at position 0 is a starts-with test. The tag's ten characters are swapped for
            // the one the layout stores, so "<sprite=0>25" becomes U+E000 followed by 25. This has
            // to wait until the widths have been measured from the tag.
            if (line.rfind("<sprite=0>", 0) == 0) line = "\uE000" + line.substr(10);
        }
        EXPECT_EQ(Lines(TextLayout::Build(c.text, s, RectF{0, 0, widest + 1, 300})), lines) << c.text;
    }
}

TEST_F(TextLayoutTest, AWordWiderThanItsLabelShrinksTheTextDownToAFloorInsteadOfBreaking) {
    auto s = Settings();
    const RectF box{0, 0, 100, 300};
    TextInfo shrunk = TextLayout::Build("mmm", s, box);
    ASSERT_EQ(Lines(shrunk), std::vector<std::string>{"mmm"});
    // Width grows in proportion to size, so the fitting size is 40 * 100 / width; a word 125 wide
    // at size 40, for example, would fit at 32.
    const float fitting = 40 * 100 / TextLayout::PreferredSize("mmm", s, 1e6f).first;
    EXPECT_NEAR(shrunk.fontSizeUsed, fitting, 1.5) << "no smaller than it needs";
    EXPECT_LE(shrunk.width, 100.01f);

    // Next to other words the long one takes a line of its own, at the size it fits.
    TextInfo mixed = TextLayout::Build("a mmm b", s, box);
    EXPECT_EQ(Lines(mixed), (std::vector<std::string>{"a", "mmm", "b"}));
    // One size serves the whole text: the short words shrink along with the long one.
    EXPECT_EQ(mixed.fontSizeUsed, shrunk.fontSizeUsed);

    TextInfo tooLong = TextLayout::Build("mmmmmmmmmm", s, box);
    EXPECT_EQ(Lines(tooLong), std::vector<std::string>{"mmmmmmmmmm"});
    // 40 * 0.6 = 24. At the floor the word stays on one line and is allowed to stick out of the
    // box.
    EXPECT_FLOAT_EQ(tooLong.fontSizeUsed, 24) << "never below 60 % of its size";

    // What fits is left at its size.
    EXPECT_EQ(TextLayout::Build("aaa bbb", s, box).fontSizeUsed, 40);

    // Without wrapping, spaces no longer break a line but newlines still do: "a\n\nb" gives three
    // lines, the middle one empty.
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
    // Ten percent above the chosen size, with fitting switched off, has to overflow the box;
    // otherwise a search that settled far too low would still pass the checks above.
    s.fontSize = longText.fontSizeUsed * 1.1f;
    s.autoSize = false;
    EXPECT_GT(TextLayout::Build("The quick brown fox jumps over the lazy dog", s, box).height, box.h);

    s.autoSize = true;
    // 400 letters with nowhere to break cannot fit even at size 10, so the result rests at minSize
    // and overflows.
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
    // Atlases are looked up by whole pixel size, so a fractional result is rounded first.
    const int settled = static_cast<int>(std::lround(fitted.fontSizeUsed));
    EXPECT_GT(own->Atlas(settled, false)->PageCount(), 0);
    // 80 is the top of the range and 45 its midpoint, (10 + 80) / 2. Either could also turn out to
    // be the final size, which rightly has pages, hence the guard.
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
        // The middle line is left unchecked, and the first line's newline is skipped because it
        // draws nothing.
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
    // Six letters, a space, the sprite and the 5 make nine. A tag counts as one character, which
    // puts the sprite at index 7 and the 5 at index 8.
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
    // After the sprite the text goes back to the sub-mesh it used before, rather than opening a
    // new one.
    EXPECT_EQ(tinted.characterInfo[8].materialReferenceIndex, tinted.characterInfo[0].materialReferenceIndex);

    // Looks the sprite up by name. Without tint its vertices are white instead of taking the text
    // colour.
    TextInfo plain = TextLayout::Build("<sprite name=\"coin\">", s, RectF{0, 0, 600, 100});
    const auto& p = plain.characterInfo[0];
    EXPECT_EQ(plain.meshInfo[p.materialReferenceIndex].vertices[p.vertexIndex].color, (Color{255, 255, 255, 255}));

    // No sprite has index 7, yet the tag still takes up character 1, so b stays at index 2.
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
    // Another size or weight comes from another atlas, so neither character can share the first
    // one's sub-mesh.
    EXPECT_NE(meshes[0], meshes[1]);
    EXPECT_NE(meshes[0], meshes[2]);
    EXPECT_EQ(info.characterInfo[1].pointSize, 20);
    // Top-left minus bottom-left vertex. A glyph at size 20 should be about half as tall as at 40;
    // the 0.7 bound leaves room for padding.
    auto height = [&](int i) {
        const auto& c = info.characterInfo[i];
        const auto& v = info.meshInfo[c.materialReferenceIndex].vertices;
        return v[c.vertexIndex + 1].y - v[c.vertexIndex].y;
    };
    EXPECT_LT(height(1), height(0) * 0.7f);
}

}  // namespace
