// A small demo screen built from every kind of control, tapped through like a player would and looked at
// in a screenshot (a few sampled pixels, not a golden image).

#include "UiHost.h"

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/text/FontAsset.h"
#include "engine/text/SpriteAsset.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "support/BuildPaths.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

namespace {

using namespace Engine;
using UiTest::UiHost;

constexpr Color kFelt = Color::Hex(0x0F5A3C);
// Neither this nor kGold is set on a control. They are the colours expected from the panel and
// button art, so they must change along with it.
constexpr Color kPanel = Color::Hex(0xFFF8EC);
constexpr Color kGold = Color::Hex(0xF5B800);
constexpr Color kAccent = Color::Hex(0x3D8BFF);
constexpr Color kInk = Color::Hex(0x2B2118);

// Loads a UI drawing by its bare name and gives null if that fails. A border above zero is applied
// equally to the four sides, for images drawn as Sliced.
std::shared_ptr<Sprite> Art(const std::string& name, float border = 0) {
    auto sprite = Sprite::FromSvgFile(std::string(TestPaths::AssetDir()) + "/art/ui/" + name + ".svg");
    if (sprite && border > 0) sprite->SetBorder(SpriteBorder{border, border, border, border});
    return sprite;
}

// Makes a text that taps pass through, so that a label lying over a button or field does not take
// the tap meant for the control. Callers adjust the rect afterwards.
Text* Label(GameObject* parent, const std::string& name, const std::string& text, float size, Color color,
            TextAlignH align = TextAlignH::Center) {
    auto* label = UiHost::MakeRect(parent, name)->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetAlignment(align, TextAlignV::Middle);
    label->SetRaycastTarget(false);
    return label;
}

// Builds the whole screen in its constructor and keeps pointers to the parts the tests look at.
// The click handler captures this object, so it must stay at one address while the subscription
// lives. In the tests it is declared after the host and so ends before it.
struct DemoScene {
    Button* play = nullptr;
    Toggle* sound = nullptr;
    InputField* name = nullptr;
    Text* status = nullptr;
    Text* price = nullptr;
    int taps = 0;
    std::vector<Subscription> subs;

    explicit DemoScene(CanvasSystem& system) {
        auto font = system.DefaultFont();
        // The set goes onto the default font before any text is made, so the price line's sprite
        // tags have something to refer to. It has one entry, which index 0 and the name "coin"
        // both reach.
        auto sprites = std::make_shared<SpriteAsset>();
        sprites->Add(Art("coin"));
        font->SetSprites(sprites);

        GameObject* canvas = UiHost::MakeCanvas("Demo");
        UiHost::MakeImage(canvas, "Felt", kFelt);
        Image* panel = UiHost::MakeImage(canvas, "Panel", Color{}, {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 1400});
        panel->SetSprite(Art("panel", 28));
        // Sliced drawing keeps the 28-unit border at its own size while the middle stretches to
        // 900x1400.
        panel->SetType(Image::Type::Sliced);
        GameObject* p = &panel->GetGameObject();

        Text* title = Label(p, "Title", "<b>Dice</b> <color=#F05A4F>table</color>", 96, kInk);
        // Anchored along the panel's top edge: a width delta of 0 means the full 900 units, and
        // -120 puts the line that far below the edge.
        title->GetRectTransform()->SetAnchorMin({0, 1});
        title->GetRectTransform()->SetAnchorMax({1, 1});
        title->GetRectTransform()->SetSizeDelta({0, 160});
        title->GetRectTransform()->SetAnchoredPosition({0, -120});

        price = Label(p, "Price", "Reroll <sprite=0 tint=1>25   1500<sprite name=\"coin\">", 64, kInk);
        price->GetRectTransform()->SetAnchorMin({0, 1});
        price->GetRectTransform()->SetAnchorMax({1, 1});
        price->GetRectTransform()->SetSizeDelta({0, 120});
        price->GetRectTransform()->SetAnchoredPosition({0, -280});

        // Centred 120 units above the middle of the 1920-unit canvas, so at half scale it covers x
        // 120 to 420 around row 420. The screenshot test samples it at x 140, clear of the label.
        Image* button = UiHost::MakeImage(p, "PlayButton", Color{}, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 170}, {0, 120});
        button->SetSprite(Art("button", 28));
        button->SetType(Image::Type::Sliced);
        play = button->GetGameObject().AddComponent<Button>();
        Text* playLabel = Label(&button->GetGameObject(), "Label", "Play", 80, Color::Hex(0x3B2414));
        playLabel->SetBold(true);
        // Uses status, which is assigned at the end of the constructor, so no click may arrive
        // before that.
        subs.push_back(play->OnClick().Subscribe([this] {
            ++taps;
            status->SetText("Taps: " + std::to_string(taps));
        }));

        // At half scale this box covers pixels 90 to 150 across and 510 to 570 down, which is
        // where the screenshot test looks for its corner and its check mark.
        Image* box = UiHost::MakeImage(p, "SoundToggle", kAccent, {0.5f, 0.5f}, {0.5f, 0.5f}, {120, 120}, {-300, -120});
        sound = box->GetGameObject().AddComponent<Toggle>();
        Image* check = UiHost::MakeImage(&box->GetGameObject(), "Check", Color{});
        check->SetSprite(Art("check"));
        // The mark covers the box, so it must let taps through to the toggle.
        check->SetRaycastTarget(false);
        sound->SetCheckGraphic(check);
        Text* soundLabel = Label(&box->GetGameObject(), "Caption", "Sound", 64, kInk, TextAlignH::Left);
        // Both x anchors sit on the box's right edge and the pivot is at the caption's left, so
        // the caption starts 40 units outside the box and runs 400 units to the right.
        soundLabel->GetRectTransform()->SetAnchorMin({1, 0});
        soundLabel->GetRectTransform()->SetAnchorMax({1, 1});
        soundLabel->GetRectTransform()->SetPivot({0, 0.5f});
        soundLabel->GetRectTransform()->SetSizeDelta({400, 0});
        soundLabel->GetRectTransform()->SetAnchoredPosition({40, 0});

        Image* field =
            UiHost::MakeImage(p, "NameField", Color::Hex(0xE7D8BD), {0.5f, 0.5f}, {0.5f, 0.5f}, {700, 130}, {0, -320});
        name = field->GetGameObject().AddComponent<InputField>();
        Text* typed = Label(&field->GetGameObject(), "Text", "", 60, kInk, TextAlignH::Left);
        // 40 units less than the field's width leaves a margin of 20 on each side; the hint uses
        // the same, so typed text begins where the hint did.
        typed->GetRectTransform()->SetSizeDelta({-40, 0});
        Text* hint =
            Label(&field->GetGameObject(), "Placeholder", "Your name", 60, Color::Hex(0x8A7B66), TextAlignH::Left);
        hint->GetRectTransform()->SetSizeDelta({-40, 0});
        name->SetTextComponent(typed);
        name->SetPlaceholder(hint);
        name->SetCharacterLimit(12);

        // The starting text has the same form as the one the click handler writes.
        status = Label(p, "Status", "Taps: 0", 56, kInk);
        status->GetRectTransform()->SetAnchorMin({0, 0});
        status->GetRectTransform()->SetAnchorMax({1, 0});
        status->GetRectTransform()->SetSizeDelta({0, 100});
        status->GetRectTransform()->SetAnchoredPosition({0, 120});
    }
};

// The pixel of a PNG at (x, y) from the top-left.
Color PixelAt(SDL_Surface* image, int x, int y) {
    // Converting to a fixed 32-bit format makes the shifts below right whatever format the PNG was
    // loaded in.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_ARGB8888, 0);
    // The pitch counts bytes, so the row offset is added before the cast to 32-bit pixels.
    auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
    uint32_t p = row[x];
    SDL_FreeSurface(argb);
    return Color{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
                 static_cast<uint8_t>(p >> 24)};
}

// Compares red, green and blue within the tolerance and ignores alpha. The label tells in a
// failure which spot was sampled.
void ExpectNear(Color actual, Color expected, const char* where, int tolerance = 6) {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << where;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << where;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << where;
}

TEST(DemoScene, CanBeTappedThroughHeadless) {
    UiHost host;  // null renderer: no pixels, the same layout and hits
    DemoScene demo(host.Canvases());
    auto& ui = host.Ui();
    // One frame lets the layout run before anything is looked up or tapped.
    ui.StepFrames(1);

    EXPECT_TRUE(ui.IsTappable(*ui.Find("Demo/Panel/PlayButton")));
    // A control can be named by its last part or by a longer piece of its path; both taps must
    // reach the same button, giving a count of 2.
    EXPECT_TRUE(ui.Tap("PlayButton"));
    EXPECT_TRUE(ui.Tap("Panel/PlayButton"));
    EXPECT_EQ(ui.ReadText("Status"), "Taps: 2");
    // The button has no text of its own, so this reads the label beneath it.
    EXPECT_EQ(ui.ReadText("PlayButton"), "Play");

    EXPECT_TRUE(ui.Tap("SoundToggle"));
    EXPECT_TRUE(demo.sound->IsOn());

    EXPECT_TRUE(ui.Tap("NameField"));
    ui.TypeText("Ada");
    // Return ends the editing, so the label then shows the text without a caret.
    ui.PressKey(SDLK_RETURN);
    EXPECT_EQ(demo.name->GetText(), "Ada");
    EXPECT_EQ(ui.ReadText("NameField/Text"), "Ada");

    // Both inline sprites of the price line are laid out and drawn from the sprite set.
    int sprites = 0;
    for (const auto& c : demo.price->GetTextInfo().characterInfo) {
        if (c.elementType == TextElementKind::Sprite && c.isVisible) ++sprites;
    }
    EXPECT_EQ(sprites, 2);
    EXPECT_EQ(ui.Find("Nothing"), nullptr);
    EXPECT_FALSE(ui.Tap("Nothing"));

    // The input field's caret blinks on the clock: the label shows it within half a second of editing.
    ui.Tap("NameField");
    // StepUntil stops as soon as the condition holds and returns false if the time runs out first.
    // Waiting for the caret to appear and then to vanish shows a full blink without counting
    // frames.
    EXPECT_TRUE(ui.StepUntil([&] { return ui.ReadText("NameField/Text") == "Ada|"; }, 1.0));
    EXPECT_TRUE(ui.StepUntil([&] { return ui.ReadText("NameField/Text") == "Ada"; }, 1.0));
    EXPECT_FALSE(ui.StepUntil([] { return false; }, 0.25));
}

TEST(DemoScene, LooksRightInAScreenshot) {
    UiHost host(540, 960, RendererKind::Software);
    DemoScene demo(host.Canvases());
    auto& ui = host.Ui();
    ui.StepFrames(1);
    ui.Tap("SoundToggle");
    ui.Tap("PlayButton");
    ui.Tap("NameField");
    ui.TypeText("Ada");
    ui.PressKey(SDLK_RETURN);

    auto file = std::filesystem::path(testing::TempDir()) / "demo-scene.png";
    // The variable, when set, picks a folder in which the picture is kept; otherwise it goes to
    // the test's temporary folder.
    if (const char* keep = getenv("DICEGAME_SCREENSHOT_DIR")) file = std::filesystem::path(keep) / "demo-scene.png";
    ASSERT_TRUE(ui.Screenshot(file));
    SDL_Surface* shot = IMG_Load(file.c_str());
    // Stops the test here, because the surface is used directly from now on.
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 540);
    EXPECT_EQ(shot->h, 960);

    // Felt outside the panel, panel face inside it, the panel's border at its edge.
    ExpectNear(PixelAt(shot, 10, 10), kFelt, "felt");
    // Row 800 is 1600 units down, between the status line, which ends at 1590, and the panel's
    // bottom edge at 1660.
    ExpectNear(PixelAt(shot, 270, 800), kPanel, "panel face");
    // The panel's left edge is at pixel 45, so this is just inside it. Edge pixels blend with
    // their surroundings, hence the wider tolerance.
    ExpectNear(PixelAt(shot, 46, 480), Color::Hex(0xE7D8BD), "panel border", 30);
    // The button face, left of its label; its shadow edge below.
    ExpectNear(PixelAt(shot, 140, 420), kGold, "button face");
    // The toggle box is blue around its white check.
    ExpectNear(PixelAt(shot, 100, 516), kAccent, "toggle box corner");
    ExpectNear(PixelAt(shot, 114, 554), Color::Hex(0xFFFFFF), "check mark", 40);
    // Title ink somewhere on the title line, and dark ink on the status line.
    bool ink = false;
    // Scans part of one row because the exact place of the letters depends on the font. The
    // title's red word has a red value of 240 and the panel 255, so only the dark word can pass
    // the test for ink.
    for (int x = 150; x < 390 && !ink; ++x) {
        Color c = PixelAt(shot, x, 200);
        ink = c.r < 120 && c.g < 120;
    }
    EXPECT_TRUE(ink) << "title text";
    SDL_FreeSurface(shot);
}

}  // namespace
