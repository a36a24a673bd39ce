// The debug panel drawn over the game keeps the taps that land on it; taps beside it, and every tap once
// it is hidden, reach the game.

#include "devtools/debug/ImGuiDebugGui.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiHost.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using namespace Engine;

constexpr int HEIGHT = 960;

// The pointer arrives over a spot before it presses there, as a mouse does. `screen` counts from the
// bottom, as the automation helper does; the window's events count from the top.
void MoveTo(UiTest::UiHost& host, Vector2 screen) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<int>(screen.x);
    e.motion.y = HEIGHT - static_cast<int>(screen.y);
    SDL_PushEvent(&e);
    host.Ui().StepFrames(2);
}
using ZAV::Runtime::Services::Debugging::ImGuiDebugGui;

TEST(DebugPanelInput, TapsOnTheDrawnPanelStayThere) {
    UiTest::UiHost host(540, HEIGHT, RendererKind::Software);
    GameObject* canvas = UiTest::UiHost::MakeCanvas("Canvas");
    // A button filling the screen, so every tap that is not kept lands on it.
    Image* image = UiTest::UiHost::MakeImage(canvas, "Play", Color{});
    auto* button = image->GetGameObject().AddComponent<Button>();
    int clicks = 0;
    auto sub = button->OnClick().Subscribe([&] { ++clicks; });

    ImGuiDebugGui gui(host.App());
    bool shown = true;
    auto draw = host.App().AddPhaseHandler(FramePhase::Render, [&] {
        if (!shown || !gui.BeginFrame()) return;
        gui.BeginPanel({0, 0, 540, 400});  // the top 400 rows of the window
        gui.Label("entries");
        gui.EndPanel();
        gui.EndFrame();
    });
    host.Ui().StepFrames(3);

    const Vector2 onPanel{270, HEIGHT - 200};
    const Vector2 belowPanel{270, 160};
    MoveTo(host, onPanel);
    host.Ui().TapAt(onPanel);
    EXPECT_EQ(clicks, 0);
    MoveTo(host, belowPanel);
    host.Ui().TapAt(belowPanel);
    EXPECT_EQ(clicks, 1);

    shown = false;
    host.Ui().StepFrames(2);
    host.Ui().TapAt(onPanel);
    EXPECT_EQ(clicks, 2);
}

}  // namespace
