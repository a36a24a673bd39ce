// Pictures and labels of the scene: a sprite renderer draws its sprite tinted over its rectangle, and
// neither it nor a scene label takes the taps meant for what lies under them.

#include "../ui/UiHost.h"

#include "engine/mesh/SpriteRenderer.h"
#include "engine/mesh/TextMesh.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Sprite.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using namespace Engine;
using UiTest::ReadPixel;
using UiTest::UiHost;

TEST(SceneGraphics, ASpriteRendererDrawsItsTintedSpriteAndLetsTapsThrough) {
    UiHost host(300, 200, RendererKind::Software);
    host.App().SetClearColor(Color{0, 0, 0, 255});
    GameObject* canvas = UiHost::MakeCanvas("Canvas");
    canvas->GetComponent<CanvasScaler>()->SetUiScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
    // Stretched over the whole canvas as the tap target, and black like the clear colour so it
    // adds nothing to the pixel checks.
    GameObject* under = UiHost::MakeRect(canvas, "Under", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    under->AddComponent<Image>()->SetColor(Color{0, 0, 0, 255});
    // Centred 100 pixels from the left and top, so it spans 50 to 150 both ways: (80, 80) lies
    // inside and (20, 20) outside.
    GameObject* picture = UiHost::MakeRect(canvas, "Picture", {0, 1}, {0, 1}, {100, 100}, {100, -100});
    auto* sprite = picture->AddComponent<SpriteRenderer>();
    sprite->SetSprite(Sprite::FromSvgText(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10" fill="#FFFFFF"/></svg>)",
        "white"));
    // Tinting white with red leaves only the red channel, hence high r and low g below.
    sprite->SetColor(Color{255, 0, 0, 255});
    GameObject* caption = UiHost::MakeRect(canvas, "Caption", {0, 1}, {0, 1}, {100, 40}, {100, -100});
    caption->AddComponent<TextMesh>()->SetText("Six");
    host.Ui().StepFrames(1);

    const Color inside = ReadPixel(host.App(), 80, 80);
    EXPECT_GT(inside.r, 200);
    EXPECT_LT(inside.g, 40);
    EXPECT_EQ(ReadPixel(host.App(), 20, 20).r, 0) << "nothing outside its rectangle";
    // The point lies within both picture and caption, yet the image beneath must be the top hit.
    // At mid-height of 200 pixels, y is the same counted from either edge.
    EXPECT_EQ(host.Events().RaycastTop({100.f, 100.f}), under);

    sprite->SetSprite(nullptr);
    // A new frame has to be drawn before the pixel can show the change.
    host.Ui().StepFrames(1);
    EXPECT_LT(ReadPixel(host.App(), 80, 80).r, 40) << "no sprite, nothing drawn";
}

}  // namespace
