/*
 * Checks how a canvas turns reference units into screen pixels: first the scale factor alone, then
 * the rects laid out with it, then the agreement between canvas and camera. The layout tests build
 * objects under a UiHost of a chosen window size, run UpdateLayout, and only then read rects or
 * convert points, because the expected positions depend on that pass. The figures assume a
 * 1080x1920 reference size matched by width, with screen y growing upwards.
 */
#include "UiHost.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Engine;
using UiTest::UiHost;

TEST(CanvasScaler, ScaleWithScreenSizeMatchesWidthHeightOrABlend) {
    struct Case {
        float w, h, match;
        CanvasScaler::ScreenMatchMode mode;
        float expected;
    };
    const Case cases[] = {
        {1080, 1920, 0, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1.f},
        {540, 960, 0, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f},
        {720, 1920, 0, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 720.f / 1080},
        {720, 1920, 1, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1.f},
        {1080, 960, 0.5f, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, std::sqrt(0.5f)},
        {1080, 960, 0, CanvasScaler::ScreenMatchMode::Expand, 0.5f},
        {1080, 960, 0, CanvasScaler::ScreenMatchMode::Shrink, 1.f},
    };
    CanvasScaler scaler;
    // 720x1920 gives 720 / 1080 by width but 1 by height. For 1080x960 the ratios are 1 and 0.5:
    // an even blend is their geometric mean, about 0.707 and not 0.75, while Expand takes the
    // smaller and Shrink the larger.
    for (const auto& c : cases) {
        scaler.SetMatchWidthOrHeight(c.match);
        scaler.SetMatchMode(c.mode);
        EXPECT_NEAR(scaler.ComputeScaleFactor(c.w, c.h), c.expected, 1e-4) << c.w << "x" << c.h << " " << c.match;
    }
    // In this mode the screen size plays no part and the set factor comes back unchanged.
    scaler.SetUiScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
    scaler.SetScaleFactor(2);
    EXPECT_EQ(scaler.ComputeScaleFactor(100, 100), 2.f);
}

// Where anchors and pivots put a rect on screen, at several window sizes, for a scaled root canvas.
TEST(CanvasLayout, AnchorsAndPivotsPlaceRectsOnScreenAtEveryWindowSize) {
    struct Size {
        int w, h;
    };
    // The last size has another aspect ratio: at 600x1200 the canvas is 2160 units high, so the
    // top anchor must follow the real height and not the reference 1920.
    for (Size size : {Size{540, 960}, Size{1080, 1920}, Size{720, 1280}, Size{600, 1200}}) {
        UiHost host(size.w, size.h);
        GameObject* canvas = UiHost::MakeCanvas("Canvas");
        // Top-right corner, 200x100 reference units, pivot at its own top-right, 20 units in from the edges.
        GameObject* corner = UiHost::MakeRect(canvas, "Corner", {1, 1}, {1, 1}, {200, 100}, {-20, -20}, {1, 1});
        // Stretched along the bottom with 10-unit margins, 150 high.
        GameObject* bar = UiHost::MakeRect(canvas, "Bar", {0, 0}, {1, 0}, {-20, 150}, {0, 10}, {0.5f, 0});
        host.Canvases().UpdateLayout();

        float s = static_cast<float>(size.w) / 1080.f;  // matching the width
        auto& system = host.Canvases();
        auto screen = [&](GameObject* o, Vector2 local) {
            return system.LocalToScreenPoint(*o->GetRectTransform(), local);
        };
        // Rects are in local units measured from the pivot, which is the form LocalToScreenPoint
        // takes.
        Rect c = corner->GetRectTransform()->GetRect();
        Vector2 topRight = screen(corner, c.Max());
        Vector2 bottomLeft = screen(corner, c.Min());
        EXPECT_NEAR(topRight.x, size.w - 20 * s, 0.01) << size.w;
        EXPECT_NEAR(topRight.y, size.h - 20 * s, 0.01) << size.w;
        // The far corner lies 20 + 200 units in from the right and 20 + 100 down from the top; at
        // 540x960 that is 430 and 900.
        EXPECT_NEAR(bottomLeft.x, size.w - 220 * s, 0.01) << size.w;
        EXPECT_NEAR(bottomLeft.y, size.h - 120 * s, 0.01) << size.w;

        Rect b = bar->GetRectTransform()->GetRect();
        // On a stretched axis the size delta is added to the span between the anchors, so -20
        // leaves 1060 of 1080 units.
        EXPECT_NEAR(b.width, size.w / s - 20, 0.01);
        EXPECT_NEAR(screen(bar, b.Min()).x, 10 * s, 0.01);
        EXPECT_NEAR(screen(bar, b.Min()).y, 10 * s, 0.01);
        // 10 units of offset plus 150 of height.
        EXPECT_NEAR(screen(bar, b.Max()).y, 160 * s, 0.01);
    }
}

TEST(CanvasLayout, ARootCanvasFillsTheScreenWhateverItsAuthoredAnchorsAndPivot) {
    UiHost host(540, 960);
    // As UI layers are built: a plain rect root, and a canvas stretched over it with a corner pivot.
    GameObject* root = UiHost::MakeRect(nullptr, "UIRoot", {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
    // As an ordinary child this layer would be 100x100 like its parent; as the root canvas it must
    // take the screen's size.
    GameObject* layer = UiHost::MakeRect(root, "Layer", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 1});
    layer->AddComponent<Canvas>();
    layer->AddComponent<CanvasScaler>();
    GameObject* box = UiHost::MakeRect(layer, "Box", {1, 0}, {1, 0}, {100, 100}, {-50, 50});
    host.Canvases().UpdateLayout();

    RectTransform* rect = layer->GetRectTransform();
    // The authored anchors and pivot must read back unchanged, though the rect no longer follows
    // from them: 540x960 at scale 0.5 is 1080x1920 units.
    EXPECT_EQ(rect->AnchorMin(), (Vector2{0, 0}));
    EXPECT_EQ(rect->AnchorMax(), (Vector2{1, 1}));
    EXPECT_EQ(rect->Pivot(), (Vector2{0, 1}));
    EXPECT_FLOAT_EQ(rect->GetRect().width, 1080);
    EXPECT_FLOAT_EQ(rect->GetRect().height, 1920);
    // The bottom-right box lands in the screen's bottom-right corner.
    Vector2 corner = host.Canvases().LocalToScreenPoint(*box->GetRectTransform(), Vector2{50, -50});
    EXPECT_NEAR(corner.x, 540, 0.01);
    EXPECT_NEAR(corner.y, 0, 0.01);
}

TEST(CanvasLayout, ACameraSpaceCanvasAgreesWithItsCamera) {
    UiHost host(540, 960);
    GameObject* eye = GameObject::Create("Camera");
    auto* camera = eye->AddComponent<Camera>();
    // The size and the off-centre position are there so that agreement cannot come from a camera
    // at the origin.
    camera->SetOrthographicSize(7);
    eye->GetTransform().SetPosition(Vector3{3, -2, -10});
    GameObject* canvasObject = UiHost::MakeCanvas("Canvas");
    canvasObject->GetComponent<Canvas>()->SetWorldCamera(camera);
    GameObject* box = UiHost::MakeRect(canvasObject, "Box", {0, 0}, {0, 0}, {100, 100}, {50, 50});
    host.Canvases().UpdateLayout();

    RectTransform* rect = box->GetRectTransform();
    // The box covers 0..100 reference units from the bottom-left: 0..50 pixels at half scale, centre 25.
    Vector2 viaCanvas = host.Canvases().LocalToScreenPoint(*rect, Vector2{0, 0});
    // The same point by the other route, through world space and the camera's projection.
    Vector3 viaCamera = camera->WorldToScreenPoint(rect->TransformPoint(Vector3{0, 0, 0}));
    EXPECT_NEAR(viaCanvas.x, 25, 0.01);
    EXPECT_NEAR(viaCanvas.y, 25, 0.01);
    EXPECT_NEAR(viaCamera.x, 25, 0.01);
    EXPECT_NEAR(viaCamera.y, 25, 0.01);
    EXPECT_TRUE(rect->ContainsScreenPoint(Vector2{40, 30}, camera));
    // 60 is inside the box's 100 units but outside its 50 pixels, so a test that skipped the scale
    // would wrongly hit.
    EXPECT_FALSE(rect->ContainsScreenPoint(Vector2{60, 30}, camera));
}

}  // namespace
