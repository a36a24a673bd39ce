// The frame redoes only the work that a change calls for: each kind of change must still reach the next
// frame's draw list, hit tests and pixels, and a frame where nothing changed repaints nothing.

#include "UiHost.h"

#include "engine/render/SdlRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <thread>

namespace {

using namespace Engine;
using UiTest::DrawOrder;
using UiTest::TopAt;
using UiTest::UiHost;

std::vector<uint32_t> Pixels(Application& app) {
    auto& renderer = dynamic_cast<SdlRenderer&>(app.GetRenderer());
    std::vector<uint32_t> pixels(static_cast<size_t>(renderer.Width() * renderer.Height()));
    SDL_RenderReadPixels(renderer.Handle(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), renderer.Width() * 4);
    return pixels;
}

// Pixels that differ by more than the rounding of a stretched picture sampled from another first pixel
// (a region repainted under a clip starts its scaled copy there): stale content differs by far more.
int DifferentPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int count = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int most = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            int x = static_cast<int>((a[i] >> shift) & 0xFF), y = static_cast<int>((b[i] >> shift) & 0xFF);
            most = std::max(most, std::abs(x - y));
        }
        count += most > 2;
    }
    return count;
}

// A small unscaled screen: a backdrop with art, overlapping panels, a masked window, a label, a group.
struct Screen {
    GameObject* canvas;
    Image* back;
    Image* red;
    Image* blue;
    Image* masked;
    Text* label;
    GameObject* faded;
    GameObject* window;
};

Screen Build(const std::filesystem::path& assets) {
    Screen s{};
    s.canvas = UiHost::MakeCanvas("Canvas");
    s.canvas->GetComponent<CanvasScaler>()->SetUiScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
    s.back = UiHost::MakeImage(s.canvas, "Back", Color{255, 255, 255, 255});
    s.back->SetSprite(Sprite::FromSvgFile(assets / "art" / "ui" / "felt.svg"));
    s.red = UiHost::MakeImage(s.canvas, "Red", Color{255, 0, 0, 255}, {0, 1}, {0, 1}, {60, 60}, {50, -50});
    s.blue = UiHost::MakeImage(s.canvas, "Blue", Color{0, 0, 255, 200}, {0, 1}, {0, 1}, {60, 60}, {80, -70});
    s.window = UiHost::MakeRect(s.canvas, "Window", {1, 0}, {1, 0}, {80, 80}, {-50, 50});
    s.window->AddComponent<RectMask>();
    s.masked = UiHost::MakeImage(s.window, "Masked", Color{0, 255, 0, 255}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 40});
    s.label = UiHost::MakeRect(s.canvas, "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {180, 40})->AddComponent<Text>();
    s.label->SetText("Roll 12");
    s.label->SetFontSize(28);
    s.faded = UiHost::MakeRect(s.canvas, "Faded", {0, 0}, {0, 0}, {50, 50}, {40, 40});
    s.faded->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    UiHost::MakeImage(s.faded, "White", Color{255, 255, 255, 255});
    return s;
}

TEST(FrameChanges, EachChangeReachesThePixelsOfTheNextFrameAsAFullRepaintWouldDrawThem) {
    UiHost host(200, 200, RendererKind::Software);
    Screen s = Build(host.App().AssetFolder());
    host.Ui().StepFrames(1);

    struct Case {
        const char* change;
        std::function<void()> apply;
    };
    std::vector<Case> cases{
        {"rect moved",
         [&] {
             s.red->GetRectTransform()->SetAnchoredPosition({70, -90});
         }},
        {"rect resized",
         [&] {
             s.blue->GetRectTransform()->SetSizeDelta({30, 90});
         }},
        {"turned",
         [&] {
             s.blue->GetTransform().SetLocalEulerAngles({0, 0, 30});
         }},
        {"colour",
         [&] {
             s.red->SetColor(Color{255, 255, 0, 255});
         }},
        {"text", [&] { s.label->SetText("Roll 7"); }},
        {"inactive", [&] { s.red->GetGameObject().SetActive(false); }},
        {"active again", [&] { s.red->GetGameObject().SetActive(true); }},
        {"graphic disabled", [&] { s.blue->SetEnabled(false); }},
        {"sibling order", [&] { s.red->GetGameObject().SetAsLastSibling(); }},
        {"reparented into the mask", [&] { s.red->GetGameObject().SetParent(s.window, false); }},
        {"mask moved",
         [&] {
             s.window->GetRectTransform()->SetAnchoredPosition({-60, 70});
         }},
        {"group alpha", [&] { s.faded->GetComponent<CanvasGroup>()->SetAlpha(1.f); }},
        {"destroyed", [&] { GameObject::DestroyImmediate(&s.masked->GetGameObject()); }},
        {"clear colour",
         [&] {
             host.App().SetClearColor(Color{40, 0, 40, 255});
         }},
    };
    for (const Case& c : cases) {
        c.apply();
        host.Ui().StepFrames(1);
        const auto* repaint = host.Canvases().LastRepaint();
        ASSERT_NE(repaint, nullptr);
        EXPECT_GT(repaint->regions, 0) << c.change;
        auto partial = Pixels(host.App());
        host.Canvases().RepaintAll();
        host.Ui().StepFrames(1);
        EXPECT_TRUE(host.Canvases().LastRepaint()->full);
        EXPECT_EQ(DifferentPixels(partial, Pixels(host.App())), 0) << c.change;
    }
}

TEST(FrameChanges, AFrameWithNothingChangedWalksAndRepaintsNothing) {
    UiHost host(200, 200, RendererKind::Software);
    Screen s = Build(host.App().AssetFolder());
    host.Ui().StepFrames(2);
    int64_t walks = host.Canvases().DrawListRebuilds();
    auto before = Pixels(host.App());
    host.Ui().StepFrames(3);
    EXPECT_EQ(host.Canvases().DrawListRebuilds(), walks);
    EXPECT_EQ(host.Canvases().LastRepaint()->regions, 0);
    EXPECT_EQ(DifferentPixels(before, Pixels(host.App())), 0);
    EXPECT_EQ(TopAt(host.Canvases(), {30, 170}), "Red");
    EXPECT_EQ(host.Canvases().DrawListRebuilds(), walks);  // the hit test used the frame's list

    // A move repaints around the old and the new place only, without walking the hierarchy again.
    s.red->GetRectTransform()->SetAnchoredPosition({50, -60});
    host.Ui().StepFrames(1);
    EXPECT_EQ(host.Canvases().DrawListRebuilds(), walks);
    EXPECT_FALSE(host.Canvases().LastRepaint()->full);
    EXPECT_LT(host.Canvases().LastRepaint()->pixels, 200 * 200 / 4);

    // Something put in among the others, or taken out, repaints its own place, not that of all drawn after
    // it, also while something drawn later changes too.
    s.label->SetText("Roll 8");
    host.Ui().StepFrames(1);
    const int64_t label = host.Canvases().LastRepaint()->pixels;
    s.red->GetGameObject().SetActive(false);
    host.Ui().StepFrames(1);
    EXPECT_EQ(host.Canvases().LastRepaint()->regions, 1);
    EXPECT_LE(host.Canvases().LastRepaint()->pixels, 62 * 62);
    s.red->GetGameObject().SetActive(true);
    s.label->SetText("Roll 9");
    host.Ui().StepFrames(1);
    EXPECT_LE(host.Canvases().LastRepaint()->pixels, 62 * 62 + label);
}

// A dim fading over a still screen and a panel dragged across it: the pixels under them are put back from
// what was kept, and every frame still shows what a full repaint draws, also once the screen under the
// dim changes.
TEST(FrameChanges, WhatALargeChangeCoversIsPutBackAndStaysRightWhenTheScreenUnderItChanges) {
    // The larger screen is painted in bands of rows.
    for (const int size : {200, 640}) {
        SCOPED_TRACE(size);
        UiHost host(size, size, RendererKind::Software);
        Screen s = Build(host.App().AssetFolder());
        Image* dim = UiHost::MakeImage(s.canvas, "Dim", Color{0, 0, 0, 0});
        const float side = static_cast<float>(size) * 0.8f;
        Image* panel =
            UiHost::MakeImage(s.canvas, "Panel", Color{250, 240, 200, 230}, {0, 1}, {0, 1}, {side, side}, {80, -80});
        host.Ui().StepFrames(1);

        struct Step {
            const char* change;
            std::function<void(int)> apply;
            bool putBack;  // the second of two frames so changed puts back what the first kept
        };
        const std::vector<Step> steps{
            {"dim fading in",
             [&](int i) {
                 dim->SetColor(Color{0, 0, 0, static_cast<uint8_t>(40 + 30 * i)});
             },
             true},
            {"panel dragged",
             [&](int i) {
                 panel->GetRectTransform()->SetAnchoredPosition({80.f + 7.f * static_cast<float>(i), -80.f - 5.f * i});
             },
             true},
            {"the screen under the dim changes while it fades",
             [&](int i) {
                 // The first frame of two keeps what is under the dim; the second moves something there.
                 if (i % 2 == 0)
                     s.red->GetRectTransform()->SetAnchoredPosition({40.f + 9.f * static_cast<float>(i), -90});
                 dim->SetColor(Color{0, 0, 0, static_cast<uint8_t>(100 + 20 * i)});
             },
             false},
        };
        for (const Step& step : steps) {
            for (int round = 0; round < 3; ++round) {
                step.apply(2 * round + 1);
                host.Ui().StepFrames(1);
                step.apply(2 * round + 2);
                host.Ui().StepFrames(1);
                const auto* repaint = host.Canvases().LastRepaint();
                ASSERT_NE(repaint, nullptr);
                if (step.putBack) {
                    EXPECT_GT(repaint->fromBackdrop, 0) << step.change << ", round " << round;
                }
                auto partial = Pixels(host.App());
                host.Canvases().RepaintAll();
                host.Ui().StepFrames(1);
                EXPECT_EQ(DifferentPixels(partial, Pixels(host.App())), 0) << step.change << ", round " << round;
            }
        }
    }
}

// A list dragged under its mask over a still screen, as a shop page's is: translucent pictures and panels,
// cut by the mask's edges, some scrolled wholly out of it and back, and its handle beside it. Every frame puts back
// what the list covers, and shows exactly what a full repaint draws. The page (felt of one colour but at its
// edges, panels and a label on it) has tiles of one colour, put back from it, beside tiles of many.
TEST(FrameChanges, ADraggedListIsPaintedOverWhatWasKeptExactlyAsAFullRepaint) {
    UiHost host(640, 640, RendererKind::Software);
    Screen s = Build(host.App().AssetFolder());
    GameObject* viewport = UiHost::MakeRect(s.canvas, "Viewport", {0.5f, 0.5f}, {0.5f, 0.5f}, {560, 500});
    viewport->AddComponent<RectMask>();
    GameObject* content = UiHost::MakeRect(viewport, "Content", {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10});
    auto card = Sprite::FromSvgFile(host.App().AssetFolder() / "art" / "ui" / "panel.svg");
    for (int i = 0; i < 8; ++i) {
        // Pictures and plain panels in turn, wider than the mask on one side or the other.
        const Vector2 place{40.f * static_cast<float>(i % 3 - 1), 420.f - 170.f * static_cast<float>(i)};
        Image* item = UiHost::MakeImage(content, "Card", Color{255, 255, 255, 240}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                        {600, 150}, place);
        if (i % 2 == 0) {
            item->SetSprite(card);
        } else {
            item->SetColor(Color{200, 220, 180, 230});
        }
    }
    // A scroll handle beside the mask moves with the list: the regions painted reach past the mask's edge.
    Image* handle =
        UiHost::MakeImage(s.canvas, "Handle", Color{90, 60, 30, 255}, {0.5f, 0.5f}, {0.5f, 0.5f}, {16, 60}, {300, 0});
    const auto dragTo = [&](int frame) {
        const float offset = 300.f * std::sin(0.35f * static_cast<float>(frame));
        content->GetRectTransform()->SetAnchoredPosition({0, offset});
        handle->GetRectTransform()->SetAnchoredPosition({300, -offset / 2});
    };
    constexpr int FRAMES = 24;
    std::vector<std::vector<uint32_t>> dragged;
    for (int frame = 0; frame < FRAMES; ++frame) {
        dragTo(frame);
        host.Ui().StepFrames(1);
        dragged.push_back(Pixels(host.App()));
        if (frame >= 2) {
            EXPECT_GT(host.Canvases().LastRepaint()->fromBackdrop, 0) << "frame " << frame;
        }
    }
    for (int frame = 0; frame < FRAMES; ++frame) {
        dragTo(frame);
        host.Canvases().RepaintAll();
        host.Ui().StepFrames(1);
        const auto whole = Pixels(host.App());
        EXPECT_EQ(std::inner_product(whole.begin(), whole.end(), dragged[static_cast<size_t>(frame)].begin(), 0,
                                     std::plus<>(), std::not_equal_to<>()),
                  0)
            << "frame " << frame;
    }
}

// A software window draws into its own surface and hands the display only the regions a frame drew: what
// the display holds after each frame (every handed region, copied from the surface) is what a full repaint
// draws, for small changes and for the large ones whose pixels are put back; a still frame hands nothing.
TEST(FrameChanges, AWindowIsHandedWhatAFullRepaintDraws) {
    for (const int size : {200, 640}) {
        SCOPED_TRACE(size);
        UiHost host(size, size, RendererKind::Software, Backend::Window);
        auto& renderer = dynamic_cast<SdlRenderer&>(host.App().GetRenderer());
        ASSERT_TRUE(renderer.DrawsIntoWindowSurface());
        Screen s = Build(host.App().AssetFolder());
        Image* dim = UiHost::MakeImage(s.canvas, "Dim", Color{0, 0, 0, 0});
        const float side = static_cast<float>(size) * 0.8f;
        Image* panel =
            UiHost::MakeImage(s.canvas, "Panel", Color{250, 240, 200, 230}, {0, 1}, {0, 1}, {side, side}, {80, -80});
        // A window is never smaller than its minimum size, whatever was asked for.
        const int width = renderer.Width();
        std::vector<uint32_t> display(static_cast<size_t>(width * renderer.Height()), 0);
        auto frame = [&] {
            host.Ui().StepFrames(1);
            const auto surface = Pixels(host.App());
            for (const RectI& r : renderer.LastUploads()) {
                for (int y = r.y; y < r.y + r.h; ++y) {
                    std::copy_n(surface.begin() + y * width + r.x, r.w, display.begin() + y * width + r.x);
                }
            }
        };
        frame();
        EXPECT_EQ(DifferentPixels(display, Pixels(host.App())), 0) << "the first frame";
        // A window's art is rasterised on workers and lands in a later frame: the changes below start from
        // the screen with its art, as a player sees it a moment after it comes up.
        for (int wait = 0; host.Canvases().Sprites().Pending() && wait < 2000; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            frame();
        }
        ASSERT_FALSE(host.Canvases().Sprites().Pending()) << "the art never landed";

        struct Step {
            const char* change;
            std::function<void(int)> apply;
        };
        const std::vector<Step> steps{
            {"rect moved",
             [&](int i) {
                 s.red->GetRectTransform()->SetAnchoredPosition({50.f + 8.f * i, -90});
             }},
            {"colour",
             [&](int i) {
                 s.red->SetColor(Color{255, static_cast<uint8_t>(60 * i), 0, 255});
             }},
            {"text", [&](int i) { s.label->SetText("Roll " + std::to_string(i + 2)); }},
            {"turned",
             [&](int i) {
                 s.blue->GetTransform().SetLocalEulerAngles({0, 0, 20.f * i});
             }},
            {"inactive", [&](int i) { s.faded->SetActive(i % 2 == 1); }},
            {"dim fading in",
             [&](int i) {
                 dim->SetColor(Color{0, 0, 0, static_cast<uint8_t>(40 + 30 * i)});
             }},
            {"panel dragged",
             [&](int i) {
                 panel->GetRectTransform()->SetAnchoredPosition({80.f + 7.f * i, -80.f - 5.f * i});
             }},
            // What the panel covered is put back, with nothing drawn over it, and must still reach the display.
            {"panel hidden after a drag",
             [&](int i) {
                 panel->GetRectTransform()->SetAnchoredPosition({80.f - 7.f * i, -80.f + 5.f * i});
                 panel->GetGameObject().SetActive(i < 4);
             }},
            {"clear colour",
             [&](int i) {
                 host.App().SetClearColor(Color{static_cast<uint8_t>(20 * i), 0, 40, 255});
             }},
        };
        for (const Step& step : steps) {
            for (int i = 1; i <= 4; ++i) {
                step.apply(i);
                frame();
            }
            const auto shown = display;
            host.Canvases().RepaintAll();
            frame();
            EXPECT_EQ(DifferentPixels(shown, Pixels(host.App())), 0) << step.change;
            EXPECT_EQ(DifferentPixels(display, Pixels(host.App())), 0) << step.change << ", the full repaint";
        }
        frame();
        EXPECT_TRUE(renderer.LastUploads().empty());
        EXPECT_FALSE(renderer.DrewLastFrame());
    }
}

TEST(FrameChanges, DrawListAndHitsFollowHierarchySortingActiveStateAndRects) {
    UiHost host;
    GameObject* low = UiHost::MakeCanvas("Low", "Default", 0);
    GameObject* high = UiHost::MakeCanvas("High", "Default", 1);
    Image* a = UiHost::MakeImage(low, "A", Color{});
    Image* b = UiHost::MakeImage(low, "B", Color{});
    UiHost::MakeImage(high, "C", Color{}, {0, 0}, {0, 0}, {100, 100}, {20, 20});
    host.Ui().StepFrames(1);
    EXPECT_EQ(DrawOrder(host.Canvases()), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(TopAt(host.Canvases(), {20, 20}), "C");

    high->GetComponent<Canvas>()->SetSortingOrder(-1);
    EXPECT_EQ(DrawOrder(host.Canvases()), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(TopAt(host.Canvases(), {20, 20}), "B");

    b->GetGameObject().SetAsFirstSibling();
    EXPECT_EQ(DrawOrder(host.Canvases()), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(TopAt(host.Canvases(), {20, 20}), "A");

    a->GetGameObject().SetActive(false);
    EXPECT_EQ(TopAt(host.Canvases(), {20, 20}), "B");
    b->GetGameObject().SetParent(high, false);
    EXPECT_EQ(DrawOrder(host.Canvases()), (std::vector<std::string>{"C", "B"}));

    // A rect that moves is hit where it went, by the hit test of the same frame.
    GameObject* c = high->Find("C");
    b->GetGameObject().SetActive(false);
    c->GetRectTransform()->SetAnchoredPosition({300, 300});
    EXPECT_EQ(TopAt(host.Canvases(), {20, 20}), "");
    EXPECT_EQ(TopAt(host.Canvases(), {150, 150}), "C");  // canvas units are half a pixel here
    // So is one whose parent moved.
    high->GetComponent<Canvas>()->SetSortingOrder(5);
    GameObject* holder = UiHost::MakeRect(high, "Holder", {0, 0}, {0, 0}, {10, 10}, {0, 0});
    c->SetParent(holder, false);
    host.Ui().StepFrames(1);
    EXPECT_EQ(TopAt(host.Canvases(), {150, 150}), "C");
    holder->GetRectTransform()->SetAnchoredPosition({-200, -200});
    EXPECT_EQ(TopAt(host.Canvases(), {150, 150}), "");
    EXPECT_EQ(TopAt(host.Canvases(), {47, 47}), "C");
}

TEST(FrameChanges, LayoutGroupsFollowChangesOnlyWhenSomethingChanged) {
    UiHost host;
    GameObject* canvas = UiHost::MakeCanvas("Canvas");
    GameObject* column = UiHost::MakeRect(canvas, "Column", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 600});
    column->AddComponent<LayoutGroup>()->SetSpacing(10);
    Image* first = UiHost::MakeImage(column, "First", Color{}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
    Image* second = UiHost::MakeImage(column, "Second", Color{}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
    host.Ui().StepFrames(1);
    float top = first->GetRectTransform()->AnchoredPosition().y;
    float y = second->GetRectTransform()->AnchoredPosition().y;
    ASSERT_FLOAT_EQ(y, top - 110);
    first->GetRectTransform()->SetSizeDelta({100, 200});
    host.Ui().StepFrames(1);
    EXPECT_FLOAT_EQ(second->GetRectTransform()->AnchoredPosition().y, y - 100);
    first->GetGameObject().SetActive(false);
    host.Ui().StepFrames(1);
    EXPECT_FLOAT_EQ(second->GetRectTransform()->AnchoredPosition().y, top);
}

}  // namespace

namespace {

TEST(FrameChanges, ArtWhoseSizeAnimatesIsRasterisedAtAFewStepsThenExactlyOnceItStops) {
    UiHost host(200, 200, RendererKind::Software);
    GameObject* canvas = UiHost::MakeCanvas("Canvas");
    canvas->GetComponent<CanvasScaler>()->SetUiScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
    Image* coin = UiHost::MakeImage(canvas, "Coin", Color{255, 255, 255, 255}, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 40});
    coin->SetSprite(Sprite::FromSvgFile(host.App().AssetFolder() / "art" / "ui" / "coin.svg"));
    host.Ui().StepFrames(2);
    auto& sprites = host.Canvases().Sprites();
    EXPECT_EQ(sprites.Rasterisations(), 1);  // drawn at its own size from the first frame on

    for (int frame = 1; frame <= 40; ++frame) {
        coin->GetRectTransform()->SetSizeDelta({40.f + 4.f * frame, 40.f + 4.f * frame});
        host.Ui().StepFrames(1);
    }
    int64_t during = sprites.Rasterisations() - 1;
    EXPECT_GE(during, 2);
    EXPECT_LE(during, 10);  // 40 sizes from 44 to 200 pixels: four steps per doubling
    host.Ui().StepFrames(10);
    EXPECT_EQ(sprites.Rasterisations(), 1 + during + 1);  // its exact size once it held still
    host.Ui().StepFrames(10);
    EXPECT_EQ(sprites.Rasterisations(), 1 + during + 1);
}

// A panel built hidden and prepared ahead (its art made, its labels laid out), as the UI system does while a
// scene loads, is drawn by the frame that shows it without rasterising anything (the parts it turns on as it
// shows too), and that frame is the one an unprepared panel gives.
TEST(FrameChanges, ArtPreparedAheadIsShownWithoutRasterisingAndLooksTheSame) {
    std::vector<uint32_t> shown[2];
    for (bool prepared : {false, true}) {
        UiHost host(200, 200, RendererKind::Software);
        GameObject* canvas = UiHost::MakeCanvas("Canvas");
        canvas->GetComponent<CanvasScaler>()->SetUiScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
        GameObject* panel = UiHost::MakeRect(canvas, "Panel", {0, 0}, {1, 1}, {0, 0});
        const auto art = host.App().AssetFolder() / "art" / "ui";
        UiHost::MakeImage(panel, "Felt", Color{255, 255, 255, 255}, {0, 0}, {1, 1}, {0, 0})
            ->SetSprite(Sprite::FromSvgFile(art / "felt.svg"));
        Image* coin = UiHost::MakeImage(panel, "Coin", Color{255, 255, 255, 255}, {0.5f, 0.5f}, {0.5f, 0.5f}, {60, 60});
        coin->SetSprite(Sprite::FromSvgFile(art / "coin.svg"));
        coin->GetGameObject().SetActive(false);
        auto* label = UiHost::MakeRect(panel, "Label", {0.5f, 0}, {0.5f, 0}, {180, 50}, {0, 40})->AddComponent<Text>();
        label->SetText("Victory 143");
        label->SetFontSize(34);
        panel->SetActive(false);
        host.Ui().StepFrames(1);
        auto& sprites = host.Canvases().Sprites();
        if (prepared) {
            EXPECT_EQ(host.Canvases().PrepareArt(*panel), 2);
        }
        const int64_t before = sprites.Rasterisations();
        panel->SetActive(true);
        coin->GetGameObject().SetActive(true);
        host.Ui().StepFrames(1);
        EXPECT_EQ(sprites.Rasterisations() - before, prepared ? 0 : 2);
        shown[prepared ? 1 : 0] = Pixels(host.App());
    }
    EXPECT_EQ(shown[0], shown[1]);
}

}  // namespace
