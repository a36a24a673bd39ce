#include "UiHost.h"

#include "engine/render/Renderer.h"
#include "engine/text/FontAtlas.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine;
using UiTest::UiHost;

TEST(TextLabel, EffectsEditVerticesThatStayUntilTheLayoutChanges) {
    UiHost host;
    GameObject* canvas = UiHost::MakeCanvas("Canvas");
    auto* label = UiHost::MakeRect(canvas, "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 200})->AddComponent<Text>();
    label->SetText("Hi");
    std::vector<Text*> changed;
    auto sub = Text::TextChanged().Subscribe([&](Text* t) { changed.push_back(t); });

    label->ForceMeshUpdate();
    ASSERT_EQ(changed.size(), 1u);
    TextInfo& info = label->GetTextInfo();
    ASSERT_EQ(info.CharacterCount(), 2);
    ASSERT_TRUE(info.characterInfo[0].isVisible);
    const int mesh = info.characterInfo[0].materialReferenceIndex;
    const int first = info.characterInfo[0].vertexIndex;
    auto& vertices = info.meshInfo[mesh].vertices;
    float restY = vertices[first].y;
    // An effect lifts the first character by 25 units and turns it red, then pushes the change.
    for (int k = 0; k < 4; ++k) {
        vertices[first + k].y += 25;
        vertices[first + k].color = Color{255, 0, 0, 255};
    }
    label->UpdateVertexData();
    host.Ui().StepFrames(2);  // drawing frames do not lay an unchanged label out again
    EXPECT_EQ(changed.size(), 1u);
    EXPECT_FLOAT_EQ(label->GetTextInfo().meshInfo[mesh].vertices[first].y, restY + 25);

    label->SetText("Hi!");
    host.Ui().StepFrames(1);
    EXPECT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed.back(), label);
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
    auto sub = Text::TextChanged().Subscribe([&](Text* t) {
        ++calls;
        t->ForceMeshUpdate();  // as a bending effect does
    });
    host.Ui().StepFrames(1);
    EXPECT_EQ(calls, 1);
}

TEST(TextLabel, GlyphsAreRasterisedAtTheCanvasScale) {
    UiHost small(540, 960);
    GameObject* canvas = UiHost::MakeCanvas("Canvas");
    auto* label = UiHost::MakeRect(canvas, "Label")->AddComponent<Text>();
    label->SetFontSize(80);
    label->SetText("A");
    small.Ui().StepFrames(1);
    const auto& info = label->GetTextInfo();
    ASSERT_FALSE(info.meshInfo.empty());
    EXPECT_EQ(info.meshInfo[0].atlas->PixelSize(), 40);  // 80 units at half scale
    EXPECT_FLOAT_EQ(info.fontSizeUsed, 80);
}

}  // namespace
