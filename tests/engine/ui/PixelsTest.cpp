// Pixel checks of masks, fills, rotation and alpha on small software-rendered canvases, of a backdrop that
// fills its canvas around a column, and of sliced pictures in a resized window.

#include "UiHost.h"

#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "support/TestApp.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace Engine;
using UiTest::ReadPixel;
using UiTest::UiHost;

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

// A window's software renderer rounds each piece of a sliced picture on its own; at the scales a window
// resized by hand puts the slice edges between pixels, the pieces must still meet without a hairline of
// what lies beneath.
TEST(Pixels, SlicedPicturesHaveNoSeamsInAResizedWindow) {
    ApplicationOptions options;
    options.backend = Backend::Window;
    options.renderer = RendererKind::Software;
    options.width = 700;
    options.height = 1000;
    TestSupport::TestApp app(options);
    auto scenes = std::make_unique<SceneManager>(app);
    CanvasSystem canvases(app);
    UIAutomation ui(app);
    app.SetClearColor(Color{0, 0, 0, 255});
    GameObject* canvas = UiHost::MakeCanvas("Canvas");
    canvas->GetComponent<CanvasScaler>()->SetMatchMode(CanvasScaler::ScreenMatchMode::Expand);
    auto sprite = Sprite::FromSvgText(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="90" height="90"><rect width="90" height="90" )"
        R"(fill="#F5B800"/></svg>)",
        "seam_test_panel");
    sprite->SetBorder({28, 28, 28, 28});
    for (int i = 0; i < 4; ++i) {
        Image* panel =
            UiHost::MakeImage(canvas, "Panel", Color{255, 255, 255, 255}, {0.5f, 0.5f}, {0.5f, 0.5f},
                              {301.3f + 37.7f * i, 211.9f + 23.3f * i}, {-250.f + 170.3f * i, -150.f + 97.1f * i});
        panel->SetSprite(sprite);
        panel->SetType(Image::Type::Sliced);
    }
    auto& renderer = dynamic_cast<SdlRenderer&>(app.GetRenderer());
    for (auto [width, height] : {std::pair{700, 1000}, std::pair{1000, 700}, std::pair{813, 1333}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        SDL_SetWindowSize(app.Window(), width, height);
        ui.StepFrames(2);
        // The picture's slices at the new size are rasterised on workers and land in a later frame.
        for (int wait = 0; canvases.Sprites().Pending() && wait < 2000; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ui.StepFrames(1);
        }
        ASSERT_FALSE(canvases.Sprites().Pending()) << "the picture never landed";
        ASSERT_EQ(renderer.Width(), width);
        ASSERT_EQ(renderer.Height(), height);
        for (auto* object : ui.FindAll("Panel")) {
            const Affine2D m = canvases.LocalToScreen(*object->GetRectTransform());
            const Rect r = object->GetRectTransform()->GetRect();
            float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            m.Apply(r.XMin(), r.YMax(), x0, y0);
            m.Apply(r.XMax(), r.YMin(), x1, y1);
            // Inside the picture by a pixel at every edge, every pixel is the picture's.
            const SDL_Rect inside{static_cast<int>(std::ceil(x0)) + 1, static_cast<int>(std::ceil(y0)) + 1,
                                  static_cast<int>(std::floor(x1)) - static_cast<int>(std::ceil(x0)) - 2,
                                  static_cast<int>(std::floor(y1)) - static_cast<int>(std::ceil(y0)) - 2};
            std::vector<uint32_t> pixels(static_cast<size_t>(inside.w) * static_cast<size_t>(inside.h));
            ASSERT_EQ(
                SDL_RenderReadPixels(renderer.Handle(), &inside, SDL_PIXELFORMAT_ARGB8888, pixels.data(), inside.w * 4),
                0);
            int bare = 0;
            for (uint32_t p : pixels) bare += ((p >> 8) & 0xFF) < 0x80;
            EXPECT_EQ(bare, 0) << "of " << pixels.size() << " pixels inside (" << inside.x << ", " << inside.y << ") "
                               << inside.w << "x" << inside.h;
        }
    }
    scenes.reset();
}

}  // namespace
