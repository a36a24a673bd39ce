#include "devtools/debug/DebugPanelHost.h"
#include "devtools/debug/DebugPanelService.h"
#include "support/FakeUIElement.h"
#include "support/FakeUISystem.h"
#include "support/SceneHost.h"

#include "app/GameComposition.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/GameObject.h"
#include "support/BuildPaths.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <map>

namespace {

using namespace ZAV::Runtime::Services::Debugging;

// Records the panel's drawing as lines; buttons press and text areas change when the test says so.
class RecordingGui final : public IDebugGui {
public:
    // Each frame starts a new record, so lines never mixes two frames.
    bool BeginFrame() override {
        lines.clear();
        return true;
    }
    void EndFrame() override {}
    void BeginPanel(const DebugPanelRect& r) override { panel = r; }
    void EndPanel() override {}
    void Header(std::string_view t) override { lines.push_back("header " + std::string(t)); }
    void Space(float) override {}
    void BeginScrollView(float&, float&) override {}
    void EndScrollView(float&, float&) override {}
    void Hint(std::string_view t) override { lines.push_back("hint " + std::string(t)); }
    void BeginGroup() override {}
    void EndGroup() override {}
    void GroupHeading(std::string_view t) override { lines.push_back("group " + std::string(t)); }
    // Erasing the id makes a press fire once: erase returns 1 on the draw that finds it and 0 on
    // later ones.
    bool Button(std::string_view label, int id) override {
        lines.push_back("button " + std::string(label));
        return press.erase(id) > 0;
    }
    void Label(std::string_view t) override { lines.push_back("label " + std::string(t)); }
    void ValueRow(std::string_view l, std::string_view v, float) override {
        lines.push_back("value " + std::string(l) + "=" + std::string(v));
    }
    // The line is recorded before a queued edit is applied, so the frame that delivers an edit
    // still shows the old text. A read-only area ignores the edit and leaves it queued.
    bool TextArea(int id, std::string& text, float, bool readOnly) override {
        lines.push_back(std::string(readOnly ? "readonly " : "area ") + text);
        if (auto it = edits.find(id); it != edits.end() && !readOnly) {
            text = it->second;
            edits.erase(it);
            return true;
        }
        return false;
    }
    std::vector<std::string> lines;
    DebugPanelRect panel;
    // Ids of buttons to report as pressed, each until its button is next drawn.
    std::set<int> press;
    // New text by area id, handed over once as if it had been typed.
    std::map<int, std::string> edits;
};

// A keyboard whose state changes only when a test changes it: keys in pressed count as newly
// pressed on every frame until they are taken out.
class FakeKeyboard final : public IDebugKeyboard {
public:
    bool IsPresent() const override { return present; }
    bool WasPressedThisFrame(int key) const override { return pressed.count(key) > 0; }
    bool present = true;
    std::set<int> pressed;
};

class DebugPanelTest : public ::testing::Test {
protected:
    void SetUp() override { DebugPanelService::OverrideDevelopmentBuild(true); }
    // Clearing the override keeps the forced value from leaking into tests that run later in the
    // same process.
    void TearDown() override { DebugPanelService::OverrideDevelopmentBuild(std::nullopt); }

    // The object stays inactive while the component is added and wired. Activating it last means
    // the panel starts with its visibility flag, UI system, gui and keyboard already in place.
    DebugPanelService* MakePanel(bool startVisible = true) {
        auto* object = Engine::GameObject::Create("panel");
        object->SetActive(false);
        auto* panel = object->AddComponent<DebugPanelService>();
        panel->_startVisible = startVisible;
        panel->_uiSystem = ui;
        panel->SetGui(&gui);
        panel->SetKeyboard(&keyboard);
        object->SetActive(true);
        return panel;
    }
    std::vector<std::string> Draw(DebugPanelService* panel) {
        // A hidden panel may never begin a frame, so clearing here keeps the previous draw's lines
        // from being returned as its own.
        gui.lines.clear();
        panel->OnGui();
        return gui.lines;
    }
    // Drops the lines that start with the prefix; a match further inside a line does not count.
    // The list is taken by value, so the caller's copy stays whole.
    static std::vector<std::string> Without(std::vector<std::string> lines, const std::string& prefix) {
        std::erase_if(lines, [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
        return lines;
    }

    TestSupport::SceneHost host;
    RecordingGui gui;
    FakeKeyboard keyboard;
    std::shared_ptr<TestSupport::FakeUISystem> ui = std::make_shared<TestSupport::FakeUISystem>();
};

TEST_F(DebugPanelTest, StartsWithItsTutorialGroupAndDrawsGroupsInFirstAppearanceOrder) {
    auto* panel = MakePanel();
    EXPECT_EQ(Draw(panel),
              (std::vector<std::string>{"header Debug Panel", "group Tutorial", "button Toggle Tutorial Hand Overlay",
                                        "value Tutorial Hand Overlay=Hidden"}));
    EXPECT_FLOAT_EQ(gui.panel.x, 16);
    EXPECT_FLOAT_EQ(gui.panel.width, 520);

    auto a1 = panel->RegisterLabel("first", "A");
    auto b = panel->RegisterValue(
        "b", [] { return std::string("7"); }, "B");
    // Registered after B's entry, yet drawn under A, because a group keeps the place its first
    // entry gave it.
    auto a2 = panel->RegisterButton(
        "second", [] {}, "A");
    // A group name of blanks only falls back to General.
    auto general = panel->RegisterLabel("loose", "  ");
    EXPECT_EQ(panel->GroupOrder(), (std::vector<std::string>{"Tutorial", "A", "B", "General"}));
    EXPECT_EQ(Without(Draw(panel), "header"),
              (std::vector<std::string>{"group Tutorial", "button Toggle Tutorial Hand Overlay",
                                        "value Tutorial Hand Overlay=Hidden", "group A", "label first", "button second",
                                        "group B", "value b=7", "group General", "label loose"}));

    // Disposing the only entry of a group removes the group; a second dispose changes nothing.
    b->Dispose();
    b->Dispose();
    EXPECT_EQ(panel->GroupOrder(), (std::vector<std::string>{"Tutorial", "A", "General"}));
    // A stays in the order because its button "second" is still registered.
    a1->Dispose();
    EXPECT_EQ(panel->GroupOrder(), (std::vector<std::string>{"Tutorial", "A", "General"}));

    // Ids grow from 1 (the two built-in entries) and are never reused.
    auto again = panel->RegisterLabel("again");
    // The built-in entries hold 1 and 2, then first is 3, b is 4, second is 5, loose is 6 and
    // again is 7. With 3 and 4 disposed, 1, 2, 5, 6 and 7 remain.
    std::vector<int> ids;
    for (const auto& e : panel->Entries()) ids.push_back(e.Id);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 5, 6, 7}));
}

// A rejected registration still returns a handle that can be disposed, so callers need no null
// check. The entry count must stay at its starting value throughout.
TEST_F(DebugPanelTest, RejectsBlankLabelsAndMissingCallbacksWithTheSharedEmptyHandle) {
    auto* panel = MakePanel();
    const size_t before = panel->Entries().size();
    auto h1 = panel->RegisterButton("", [] {});
    auto h2 = panel->RegisterButton("   ", [] {});
    auto h3 = panel->RegisterButton("no callback", nullptr);
    auto h4 = panel->RegisterValue("no provider", nullptr);
    // The typed empty function selects the overload that takes a text provider, since
    // RegisterTextArea also accepts plain text.
    auto h5 = panel->RegisterTextArea("no provider", std::function<std::string()>{});
    auto h6 = panel->RegisterLabel("\t");
    EXPECT_EQ(panel->Entries().size(), before);
    EXPECT_EQ(h1, h2);
    EXPECT_EQ(h1, h6);
    h3->Dispose();
    EXPECT_EQ(panel->Entries().size(), before);
}

TEST_F(DebugPanelTest, ShowsTheHintWhenNothingIsRegistered) {
    auto* panel = MakePanel();
    // The panel registers entries of its own, so these must go before it counts as empty.
    for (const auto& handle : panel->BuiltInHandles()) handle->Dispose();
    EXPECT_TRUE(panel->GroupOrder().empty());
    EXPECT_EQ(Draw(panel), (std::vector<std::string>{"header Debug Panel", "hint No debug entries registered."}));
}

TEST_F(DebugPanelTest, TabTogglesOnlyWithAKeyboard) {
    auto* panel = MakePanel(false);
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_TRUE(Draw(panel).empty()) << "hidden panels draw nothing";
    keyboard.pressed = {SDLK_TAB};
    // The key stays in the fake's set, so each step toggles again: hidden to visible here, then
    // back to hidden on the next.
    host.Step();
    EXPECT_TRUE(panel->IsVisible());
    host.Step();
    EXPECT_FALSE(panel->IsVisible()) << "a second frame with Tab hides it again";
    keyboard.pressed = {SDLK_a};
    host.Step();
    EXPECT_FALSE(panel->IsVisible());

    keyboard.present = false;
    keyboard.pressed = {SDLK_TAB};
    // An odd number of steps matters: if Tab still toggled, three flips would leave the hidden
    // panel visible.
    host.Step(3);
    EXPECT_FALSE(panel->IsVisible()) << "without a keyboard the panel keeps its state";
}

TEST_F(DebugPanelTest, ButtonsRunAndTextAreasReportEachEditOnce) {
    auto* panel = MakePanel();
    int clicks = 0;
    auto button = panel->RegisterButton("Click", [&] { ++clicks; });
    std::vector<std::string> changes;
    auto area = panel->RegisterTextArea("Notes", "hello", [&](const std::string& t) { changes.push_back(t); });
    std::string live = "live";
    auto view = panel->RegisterTextArea("Log", [&] { return live; });
    // Entries 0 and 1 are the built-in button and value, so the button registered here is at 2 and
    // the text area at 3.
    const int buttonId = panel->Entries()[2].Id;
    const int areaId = panel->Entries()[3].Id;

    gui.press.insert(buttonId);
    gui.edits[areaId] = "hello world";
    auto lines = Draw(panel);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(changes, (std::vector<std::string>{"hello world"}));
    // The edit arrives during this draw, after the old text was recorded; the new text shows from
    // the next draw on.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "area hello"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "readonly live"), lines.end());

    // The press and the edit were used up by the first draw, so this one must run no callback.
    lines = Draw(panel);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(changes.size(), 1u) << "an unchanged area reports nothing";
    EXPECT_NE(std::find(lines.begin(), lines.end(), "area hello world"), lines.end());
    // The provider is asked again on each draw, so the view follows the variable without a new
    // registration.
    live = "later";
    lines = Draw(panel);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "readonly later"), lines.end());
}

TEST_F(DebugPanelTest, TogglesTheTutorialHandOverlayThroughTheUiSystem) {
    auto* panel = MakePanel();
    Engine::LogCapture log;
    // No overlay is registered with the fake UI system yet, so showing it fails: the panel logs a
    // warning and its flag stays false.
    panel->ToggleTutorialHandOverlayAsync().GetResult();
    EXPECT_FALSE(panel->TutorialHandOverlayVisible());
    EXPECT_TRUE(log.Contains(Engine::LogKind::Warning,
                             "[DebugPanelService] Could not show 'tutorial-hand-overlay'. Ensure the overlay is "
                             "present in UI config."));

    ui->Register("tutorial-hand-overlay", std::make_shared<TestSupport::FakeUIElement>());
    gui.press.insert(panel->Entries()[0].Id);  // the built-in button
    Draw(panel);
    // A button press gives the test no task to wait on, so it steps frames to let the toggle
    // finish before reading the flag.
    host.Step(2);
    EXPECT_TRUE(panel->TutorialHandOverlayVisible());
    auto lines = Draw(panel);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "value Tutorial Hand Overlay=Visible"), lines.end());
    panel->ToggleTutorialHandOverlayAsync().GetResult();
    EXPECT_FALSE(panel->TutorialHandOverlayVisible());

    // Without a UI system the toggle still completes, with a warning of its own.
    panel->_uiSystem = nullptr;
    log.Clear();
    panel->ToggleTutorialHandOverlayAsync().GetResult();
    EXPECT_TRUE(log.Contains(Engine::LogKind::Warning,
                             "[DebugPanelService] UI system is not available. Cannot toggle tutorial hand overlay."));
}

TEST_F(DebugPanelTest, OutsideADevelopmentBuildItDoesNothing) {
    // Replaces the value from SetUp and must come before MakePanel, which activates the panel.
    // TearDown clears it again.
    DebugPanelService::OverrideDevelopmentBuild(false);
    auto* panel = MakePanel();
    EXPECT_FALSE(panel->IsActive());
    EXPECT_FALSE(panel->Enabled());
    // Not even the built-in tutorial entries are registered.
    EXPECT_TRUE(panel->Entries().empty());
    // Registering still hands back a handle that can be disposed, though nothing is added.
    auto handle = panel->RegisterLabel("anything");
    handle->Dispose();
    EXPECT_TRUE(panel->Entries().empty());
    keyboard.pressed = {SDLK_TAB};
    host.Step();
    EXPECT_TRUE(Draw(panel).empty());

    EXPECT_EQ(DebugPanelHost(host.App()).Panel(), nullptr);
}

// Draws the panel over the placeholder table with the software renderer and keeps the picture.
TEST(DebugPanelScreenshot, DrawsTheDarkPanelInTheTopLeftOverTheGame) {
    // This test does not use the fixture, so it sets and clears the override itself. The inner
    // block destroys the scene, game and panel host before the override is cleared.
    DebugPanelService::OverrideDevelopmentBuild(true);
    {
        Engine::ApplicationOptions options;
        options.backend = Engine::Backend::Headless;
        // The software renderer gives real pixels without a window.
        options.renderer = Engine::RendererKind::Software;
        options.captureFrames = true;
        TestSupport::SceneHost scene(options);
        Engine::Application& app = scene.App();
        DiceGame::GameComposition game(app, scene.Scenes());
        DebugPanelHost host(app, nullptr, true);
        ASSERT_NE(host.Panel(), nullptr);
        auto* panel = host.Panel();
        auto b = panel->RegisterButton(
            "Give 100 gold", [] {}, "Economy");
        auto v = panel->RegisterValue(
            "Balance", [] { return std::string("1250"); }, "Economy");
        auto l = panel->RegisterLabel("Labels wrap when they are longer than the panel is wide, like this one.");
        auto t = panel->RegisterTextArea(
            "Notes", "Editable text area", [](const std::string&) {}, "Scratch");
        app.StepFrames(3);
        // The picture is written beside the test executable and is not deleted afterwards.
        auto file = std::filesystem::path(TestPaths::Executable()).parent_path() / "debug-panel.png";
        ASSERT_TRUE(app.GetRenderer().SaveScreenshot(file));

        SDL_Surface* shot = IMG_Load(file.string().c_str());
        ASSERT_NE(shot, nullptr);
        // RGBA32 puts the bytes in the order red, green, blue, alpha on any machine, which the
        // pixel reader relies on. It steps rows by pitch because a row may be wider than its
        // pixels need.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
        auto pixel = [&](int x, int y) {
            const auto* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
            return std::array<int, 3>{p[0], p[1], p[2]};
        };
        // Inside the panel near its right edge: the panel's near-black; outside it: the green felt.
        auto inside = pixel(16 + 510, 16 + 590);
        // The sample at x = 16 + 510 = 526 lies ten pixels inside the right edge, 16 + 520 = 536,
        // so it also shows that the panel reaches its full width.
        EXPECT_LT(inside[0], 40);
        EXPECT_LT(inside[1], 40);
        auto outside = pixel(300, 800);
        EXPECT_GT(outside[1], outside[0]);
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(shot);
    }
    DebugPanelService::OverrideDevelopmentBuild(std::nullopt);
}

}  // namespace
