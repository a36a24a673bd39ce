// Pixel checks of masks, fills, rotation and alpha on small software-rendered canvases, and of a backdrop that
// fills its canvas around a column.

#include "UiHost.h"

#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using namespace Engine;
using UiTest::UiHost;

Color ReadPixel(Application& app, int x, int y) {
    auto& renderer = dynamic_cast<SdlRenderer&>(app.GetRenderer());
    uint32_t p = 0;
    SDL_Rect r{x, y, 1, 1};
    SDL_RenderReadPixels(renderer.Handle(), &r, SDL_PIXELFORMAT_ARGB8888, &p, 4);
    return Color{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p), 255};
}

TEST(Pixels, MasksFillsRotationAndAlpha) {
    UiHost host(200, 200, RendererKind::Software);
    host.App().SetClearColor(Color{0, 0, 0, 255});
    GameObject* canvas = UiHost::MakeCanvas("Canvas");
    canvas->GetComponent<CanvasScaler>()->SetUiScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);

    // Left column: a mask 100x100 at the top-left holding a red square three times its size.
    GameObject* window = UiHost::MakeRect(canvas, "Window", {0, 1}, {0, 1}, {100, 100}, {50, -50});
    window->AddComponent<RectMask>();
    UiHost::MakeImage(window, "Red", Color{255, 0, 0, 255}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 300});
    // Right column top: a green bar filled to 30 % from the left.
    Image* bar = UiHost::MakeImage(canvas, "Bar", Color{0, 255, 0, 255}, {1, 1}, {1, 1}, {100, 20}, {-50, -10});
    bar->SetType(Image::Type::Filled);
    bar->SetFillAmount(0.3f);
    // Bottom right: a tall thin blue bar turned a quarter round, so it lies flat.
    Image* turned = UiHost::MakeImage(canvas, "Turned", Color{0, 0, 255, 255}, {1, 0}, {1, 0}, {10, 80}, {-50, 50});
    turned->GetTransform().SetLocalEulerAngles(Vector3{0, 0, 90});
    // Bottom left: white at half opacity through a group.
    GameObject* faded = UiHost::MakeRect(canvas, "Faded", {0, 0}, {0, 0}, {60, 60}, {50, 50});
    faded->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    UiHost::MakeImage(faded, "White", Color{255, 255, 255, 255});

    host.Ui().StepFrames(1);
    auto& app = host.App();
    EXPECT_EQ(ReadPixel(app, 50, 50), (Color{255, 0, 0, 255}));    // inside the mask
    EXPECT_EQ(ReadPixel(app, 120, 50), (Color{0, 0, 0, 255}));     // clipped
    EXPECT_EQ(ReadPixel(app, 50, 108), (Color{0, 0, 0, 255}));     // clipped
    EXPECT_EQ(ReadPixel(app, 110, 10), (Color{0, 255, 0, 255}));   // filled part
    EXPECT_EQ(ReadPixel(app, 140, 10), (Color{0, 0, 0, 255}));     // past 30 %
    EXPECT_EQ(ReadPixel(app, 120, 150), (Color{0, 0, 255, 255}));  // the turned bar spans x 110..190
    EXPECT_EQ(ReadPixel(app, 150, 125), (Color{0, 0, 0, 255}));    // and only y 145..155
    Color half = ReadPixel(app, 50, 150);
    EXPECT_NEAR(half.r, 128, 2);

    // The turned bar is hit where it is drawn, not where it would be unturned.
    auto top = [&](Vector2 p) {
        auto hits = host.Canvases().RaycastAll(p);
        return hits.empty() ? std::string() : hits.front().gameObject->Name();
    };
    EXPECT_EQ(top({120, 50}), "Turned");  // screen points from the bottom-left
    EXPECT_EQ(top({150, 80}), "");
}

// A landscape window around a portrait column: the backdrop laid out in the column reaches the window's
// edges, where it is drawn and takes taps, while the rest stays in the column.
TEST(Pixels, AGraphicThatFillsItsRootCanvasCoversTheWindowBesideItsColumn) {
    UiHost host(300, 100, RendererKind::Software);
    host.App().SetClearColor(Color{0, 0, 0, 255});
    GameObject* canvas = UiHost::MakeCanvas("Canvas");
    canvas->GetComponent<CanvasScaler>()->SetMatchMode(CanvasScaler::ScreenMatchMode::Expand);
    GameObject* column = UiHost::MakeRect(canvas, "Column", {0.5f, 0.5f}, {0.5f, 0.5f}, {1080, 1920});
    Image* dim = UiHost::MakeImage(column, "Dim", Color{255, 0, 0, 255});
    dim->SetFillsRootCanvas(true);
    UiHost::MakeImage(column, "Panel", Color{0, 255, 0, 255}, {0.5f, 0.5f}, {0.5f, 0.5f}, {540, 960});

    host.Ui().StepFrames(1);
    EXPECT_EQ(ReadPixel(host.App(), 2, 2), (Color{255, 0, 0, 255}));     // beside the column
    EXPECT_EQ(ReadPixel(host.App(), 297, 97), (Color{255, 0, 0, 255}));  // the other side
    EXPECT_EQ(ReadPixel(host.App(), 150, 50), (Color{0, 255, 0, 255}));  // the column's middle
    EXPECT_EQ(ReadPixel(host.App(), 130, 50), (Color{255, 0, 0, 255}));  // in the column, beside the panel
    auto hits = host.Canvases().RaycastAll({2, 50});
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().gameObject->Name(), "Dim");
}

}  // namespace
