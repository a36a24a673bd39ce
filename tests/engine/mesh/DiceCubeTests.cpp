// The projected dice cube: each rotation of its face table shows that face towards the viewer, the
// per-renderer override picks the texture without touching the shared material, and hit tests follow
// the drawn outline with the software and the null renderer alike.

#include "../ui/UiHost.h"

#include "engine/mesh/DiceCubeRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Sprite.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using namespace Engine;
using UiTest::ReadPixel;
using UiTest::UiHost;

// A face-style texture whose six faces are six plain colours, so a pixel tells which face it shows.
const char* const FACE_COLOURS[6] = {"#FF0000", "#00FF00", "#0000FF", "#FFFF00", "#FF00FF", "#00FFFF"};

std::shared_ptr<Sprite> ColourFaces() {
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="200" viewBox="0 0 300 200">)";
    for (int i = 0; i < 6; ++i) {
        svg += "<rect x=\"" + std::to_string(i % 3 * 100) + "\" y=\"" + std::to_string(i / 3 * 100) +
               R"(" width="100" height="100" fill=")" + FACE_COLOURS[i] + "\"/>";
    }
    return Sprite::FromSvgText(svg + "</svg>", "colour-faces");
}

std::shared_ptr<Sprite> Plain(const char* colour) {
    return Sprite::FromSvgText(std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="20">)") +
                                   "<rect width=\"30\" height=\"20\" fill=\"" + colour + "\"/></svg>",
                               colour);
}

// The face (1..6) of a shaded pixel of ColourFaces(), or 0 when it matches none.
int FaceOf(Color c) {
    int bits = (c.r > 90 ? 4 : 0) | (c.g > 90 ? 2 : 0) | (c.b > 90 ? 1 : 0);
    const int faces[8] = {0, 3, 2, 6, 1, 5, 4, 0};  // rgb bits -> face
    return faces[bits];
}

// A canvas in plain pixels with one die of 160 x 160 at (x, y) from the top-left.
struct Table {
    explicit Table(RendererKind kind) : host(300, 200, kind) {
        host.App().SetClearColor(Color{0, 0, 0, 255});
        canvas = UiHost::MakeCanvas("Canvas");
        canvas->GetComponent<CanvasScaler>()->SetUiScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
    }
    DiceCubeRenderer* AddDie(const std::string& name, float x, std::shared_ptr<Material> material) {
        GameObject* object = UiHost::MakeRect(canvas, name, {0, 1}, {0, 1}, {160, 160}, {x, -100});
        auto* die = object->AddComponent<DiceCubeRenderer>();
        die->SetSharedMaterial(std::move(material));
        return die;
    }
    UiHost host;
    GameObject* canvas;
};

TEST(DiceCube, EachRotationOfTheFaceTableShowsItsFaceTowardsTheViewer) {
    Table table(RendererKind::Software);
    auto material = std::make_shared<Material>("Dice", std::initializer_list<std::string_view>{"_MainTex"});
    material->SetTexture(Shader::PropertyToID("_MainTex"), ColourFaces());
    DiceCubeRenderer* die = table.AddDie("Die", 100, material);
    for (int value = 1; value <= 6; ++value) {
        die->GetTransform().SetLocalEulerAngles(DiceCubeRenderer::FaceEulerAngles()[static_cast<size_t>(value - 1)]);
        table.host.Ui().StepFrames(1);
        EXPECT_EQ(die->FaceTowardsViewer(), value);
        EXPECT_EQ(FaceOf(ReadPixel(table.host.App(), 100, 100)), value) << "face " << value;
        // The face is lit and textured across its middle, not only at one pixel.
        EXPECT_EQ(FaceOf(ReadPixel(table.host.App(), 92, 108)), value) << "face " << value;
    }
    // A quarter turn about the vertical takes face 1 away and brings the face on the left to the front.
    die->GetTransform().SetLocalEulerAngles(Vector3{0, -90, 0});
    table.host.Ui().StepFrames(1);
    EXPECT_EQ(FaceOf(ReadPixel(table.host.App(), 100, 100)), 4);
}

TEST(DiceCube, TheOverrideBlockRetexturesOneRendererAndLeavesTheSharedMaterial) {
    Table table(RendererKind::Software);
    const int mainTex = Shader::PropertyToID("_MainTex");
    const int baseMap = Shader::PropertyToID("_BaseMap");
    auto faces = ColourFaces();
    auto material = std::make_shared<Material>("Dice", std::initializer_list<std::string_view>{"_MainTex"});
    material->SetTexture(mainTex, faces);
    DiceCubeRenderer* first = table.AddDie("First", 80, material);
    DiceCubeRenderer* second = table.AddDie("Second", 220, material);

    MaterialPropertyBlock block;
    first->GetPropertyBlock(block);
    EXPECT_TRUE(block.IsEmpty());
    block.SetTexture(mainTex, Plain("#0000FF"));
    first->SetPropertyBlock(block);
    block.SetTexture(mainTex, Plain("#00FF00"));  // a block is copied in: this change stays out
    table.host.Ui().StepFrames(1);
    EXPECT_EQ(FaceOf(ReadPixel(table.host.App(), 80, 100)), 3);   // blue
    EXPECT_EQ(FaceOf(ReadPixel(table.host.App(), 220, 100)), 1);  // the shared faces, face 1 red
    EXPECT_EQ(material->GetTexture(mainTex), faces);

    // A material with only "_BaseMap" is drawn from that slot; a slot it lacks is ignored.
    auto universal = std::make_shared<Material>("Lit", std::initializer_list<std::string_view>{"_BaseMap"});
    universal->SetTexture(mainTex, Plain("#FF0000"));
    EXPECT_EQ(universal->GetTexture(mainTex), nullptr);
    universal->SetTexture(baseMap, Plain("#FFFF00"));
    second->SetSharedMaterial(universal);
    table.host.Ui().StepFrames(1);
    EXPECT_EQ(FaceOf(ReadPixel(table.host.App(), 220, 100)), 4);  // yellow
}

class DiceCubeHits : public ::testing::TestWithParam<RendererKind> {};

TEST_P(DiceCubeHits, HitsFollowTheDrawnOutline) {
    Table table(GetParam());
    DiceCubeRenderer* die = table.AddDie("Die", 100, nullptr);
    die->GetTransform().SetLocalEulerAngles(Vector3{0, 0, 45});  // a diamond: the rect's corners are empty
    table.host.Ui().StepFrames(1);
    auto top = [&](float x, float yDown) {
        auto hits = table.host.Canvases().RaycastAll(Vector2{x, 200.f - yDown});
        return hits.empty() ? std::string() : hits.front().gameObject->Name();
    };
    EXPECT_EQ(top(100, 100), "Die");
    EXPECT_EQ(top(30, 30), "") << "inside the rectangle but outside the cube";
    EXPECT_EQ(top(175, 100), "") << "inside the rectangle but outside the cube";
    std::vector<Vector2> outline = die->ScreenOutline();
    ASSERT_GE(outline.size(), 4u);
    for (Vector2 corner : outline) {
        Vector2 inwards = corner + (Vector2{100, 100} - corner) * 0.05f;
        EXPECT_EQ(top(inwards.x, inwards.y), "Die");
    }
    // Scaled to nothing, as when popped out, it is hit nowhere.
    die->GetTransform().SetLocalScale(Vector3::Zero());
    EXPECT_EQ(top(100, 100), "");
}

INSTANTIATE_TEST_SUITE_P(Renderers, DiceCubeHits, ::testing::Values(RendererKind::Software, RendererKind::Null));

}  // namespace
