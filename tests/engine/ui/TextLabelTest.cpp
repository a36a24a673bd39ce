/*
 * Checks when a text label rebuilds its glyph vertices and at what size its glyphs are rasterised.
 * Listeners on the static TextChanged event count the rebuilds, which tells a real layout from a
 * frame that merely draws. The last test compares screen pixels before and after a second label
 * forces the shared atlas texture to grow. Vertex data is read through GetTextInfo, where each
 * character names its mesh and its first vertex.
 */
#include "UiHost.h"

#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/text/FontAtlas.h"
#include "engine/ui/Text.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Engine;
using UiTest::UiHost;

TEST(TextLabel, EffectsEditVerticesThatStayUntilTheLayoutChanges) {
    UiHost host;
    GameObject* canvas = UiHost::MakeCanvas("Canvas");
    auto* label = UiHost::MakeRect(canvas, "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 200})->AddComponent<Text>();
    label->SetText("Hi");
    // The event is shared by all labels, so the listener stores which one fired.
    std::vector<Text*> changed;
    auto sub = Text::TextChanged().Subscribe([&](Text* t) { changed.push_back(t); });

    label->ForceMeshUpdate();
    ASSERT_EQ(changed.size(), 1u);
    TextInfo& info = label->GetTextInfo();
    ASSERT_EQ(info.CharacterCount(), 2);
    ASSERT_TRUE(info.characterInfo[0].isVisible);
    // The two indices locate the character's quad: the mesh that holds it, then the first of its
    // four consecutive vertices.
    const int mesh = info.characterInfo[0].materialReferenceIndex;
    const int first = info.characterInfo[0].vertexIndex;
    auto& vertices = info.meshInfo[mesh].vertices;
    float restY = vertices[first].y;
    // An effect lifts the first character by 25 units and turns it red, then pushes the change.
    for (int k = 0; k < 4; ++k) {
        vertices[first + k].y += 25;
        vertices[first + k].color = Color{255, 0, 0, 255};
    }
    // Pushes the edited vertices without a new layout, so no change event follows and the count
    // stays at one.
    label->UpdateVertexData();
    host.Ui().StepFrames(2);  // drawing frames do not lay an unchanged label out again
    EXPECT_EQ(changed.size(), 1u);
    EXPECT_FLOAT_EQ(label->GetTextInfo().meshInfo[mesh].vertices[first].y, restY + 25);

    label->SetText("Hi!");
    host.Ui().StepFrames(1);
    EXPECT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed.back(), label);
    // Fetched again after the rebuild. H is still the first character, so the same mesh and vertex
    // indices find it, now back at its resting height.
    const auto& rebuilt = label->GetTextInfo();
    EXPECT_EQ(rebuilt.CharacterCount(), 3);
    EXPECT_FLOAT_EQ(rebuilt.meshInfo[mesh].vertices[first].y, restY);

    // A resized rectangle lays the text out again too; a forced rebuild always does.
    label->GetRectTransform()->SetSizeDelta(Vector2{400, 200});
    host.Ui().StepFrames(1);
    EXPECT_EQ(changed.size(), 3u);
    label->ForceMeshUpdate();
    EXPECT_EQ(changed.size(), 4u);
}

TEST(TextLabel, AListenerThatRebuildsTheLabelIsNotCalledAgainForIt) {
    UiHost host;
    GameObject* canvas = UiHost::MakeCanvas("Canvas");
    auto* label = UiHost::MakeRect(canvas, "Label")->AddComponent<Text>();
    label->SetText("x");
    int calls = 0;
    // The nested rebuild must not notify this listener again, or the two would call each other
    // without end.
    auto sub = Text::TextChanged().Subscribe([&](Text* t) {
        ++calls;
        t->ForceMeshUpdate();  // as a bending effect does
    });
    host.Ui().StepFrames(1);
    EXPECT_EQ(calls, 1);
}

TEST(TextLabel, GlyphsAreRasterisedAtTheCanvasScale) {
    // Half the reference size in both directions, so the canvas scale is 0.5.
    UiHost small(540, 960);
    GameObject* canvas = UiHost::MakeCanvas("Canvas");
    auto* label = UiHost::MakeRect(canvas, "Label")->AddComponent<Text>();
    label->SetFontSize(80);
    label->SetText("A");
    small.Ui().StepFrames(1);
    const auto& info = label->GetTextInfo();
    ASSERT_FALSE(info.meshInfo.empty());
    EXPECT_EQ(info.meshInfo[0].atlas->PixelSize(), 40);  // 80 units at half scale
    // The layout size stays in canvas units; only the rasterised size follows the scale.
    EXPECT_FLOAT_EQ(info.fontSizeUsed, 80);
}

TEST(TextLabel, DrawsTheSamePixelsAfterItsAtlasPageOutgrowsItsTexture) {
    UiHost host(400, 400, RendererKind::Software);
    host.App().SetClearColor(Color{0, 0, 0, 255});
    GameObject* canvas = UiHost::MakeCanvas("Canvas");
    // One unit is one pixel here, and both labels use size 20, so their glyphs can share an atlas
    // page.
    canvas->GetComponent<CanvasScaler>()->SetUiScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
    auto* label = UiHost::MakeRect(canvas, "Label", {0, 1}, {1, 1}, {0, 100}, {0, -50})->AddComponent<Text>();
    label->SetFontSize(20);
    label->SetText("Hij, Wog!");
    auto* filler = UiHost::MakeRect(canvas, "Filler", {0, 0}, {1, 0}, {0, 100}, {0, 50})->AddComponent<Text>();
    filler->SetFontSize(20);
    filler->SetWrapping(true);
    auto& renderer = dynamic_cast<SdlRenderer&>(host.App().GetRenderer());
    // Reads only the top 100 rows, where the label is. The filler sits in the bottom 100, so its
    // text cannot alter the comparison.
    auto labelPixels = [&] {
        std::vector<uint32_t> pixels(400 * 100);
        SDL_Rect top{0, 0, 400, 100};
        SDL_RenderReadPixels(renderer.Handle(), &top, SDL_PIXELFORMAT_ARGB8888, pixels.data(), 400 * 4);
        return pixels;
    };

    host.Ui().StepFrames(1);
    const auto before = labelPixels();
    // This reference is used again after the next frame, which relies on the label not being laid
    // out again: only the filler's text changes.
    const auto& mesh = label->GetTextInfo().meshInfo.at(0);
    FontAtlas& atlas = *mesh.atlas;
    const int shortHeight = atlas.PageTexture(renderer, mesh.page)->Height();
    // Enough glyphs of the same size to fill the page past half its height, with room to wrap between them
    // (one long word would shrink to fit, onto another page).
    std::string letters;
    for (char c = 33; c < 127; ++c) letters += c;
    letters +=
        "\u00c0\u00c1\u00c2\u00c3\u00c4\u00c5\u00c6\u00c7\u00c8\u00c9\u00ca\u00cb\u00cc\u00cd\u00ce\u00cf"
        "\u00d1\u00d2\u00d3\u00d4\u00d5\u00d6\u00d8\u00d9\u00da\u00db\u00dc\u00dd\u00e0\u00e1\u00e2\u00e3"
        "\u00e4\u00e5\u00e6\u00e7\u00e8\u00e9\u00ea\u00eb\u00ec\u00ed\u00ee\u00ef\u00f1\u00f2\u00f3\u00f4";
    std::string many;
    for (size_t i = 0; i < letters.size(); ++i) {
        many += letters[i];
        // A UTF-8 continuation byte has 10 as its top bits, so a character ends where the next
        // byte is not one. For é, C3 A9, no space follows C3 because A9 continues it; the space
        // comes after A9.
        const bool lastByte = i + 1 == letters.size() || (static_cast<unsigned char>(letters[i + 1]) & 0xC0) != 0x80;
        if (lastByte) many += ' ';
    }
    filler->SetText(many);
    host.Ui().StepFrames(1);
    // Both checks are needed to show that the texture really grew from a shorter one to the full
    // page; otherwise equal pixels would prove nothing.
    ASSERT_LT(shortHeight, atlas.PageSize());
    ASSERT_EQ(atlas.PageTexture(renderer, mesh.page)->Height(), atlas.PageSize());
    const auto after = labelPixels();
    int ink = 0, differing = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        // The mask drops alpha, so the opaque black background does not count as ink. Requiring
        // over 200 inked pixels rules out two blank strips matching each other.
        ink += (before[i] & 0xFFFFFF) != 0 ? 1 : 0;
        differing += before[i] != after[i] ? 1 : 0;
    }
    EXPECT_GT(ink, 200);
    EXPECT_EQ(differing, 0);
}

}  // namespace
