// The tile and its label: the fold, the hint and the refusal animation in their three slots, sampled
// along their timelines, and the rules for shut tiles.

#include "engine/render/Sprite.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Button.h"
#include "game_ui/MOXTile.h"
#include "game_ui/MOXTileText.h"
#include "game_ui/TableHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ZAV::Runtime::Core;
using Engine::Ease;
using Engine::EvaluateEase;
using TableTest::TableHost;
using TestSupport::Square;

// One and a half steps of an 8-bit channel, about 0.0059, which leaves room for a colour rounded
// to bytes.
constexpr float COLOUR_TOLERANCE = 1.5f / 255.f;

// Compares red, green and blue; alpha is left out. `where` names the sample when one of a series
// fails.
void ExpectColour(Engine::Color actual, Rgba expected, const std::string& where) {
    Rgba got = Rgba::From(actual);
    EXPECT_NEAR(got.r, expected.r, COLOUR_TOLERANCE) << where;
    EXPECT_NEAR(got.g, expected.g, COLOUR_TOLERANCE) << where;
    EXPECT_NEAR(got.b, expected.b, COLOUR_TOLERANCE) << where;
}

// Builds one tile by hand, without templates, and drives its two components side by side.
// `MOXTile` moves and tints the face, `MOXTileText` moves the number, and they share no state
// here, so a test that wants both to act calls both. Expected values are worked out from the same
// easing functions at the sampled times.
class TileViews : public ::testing::Test {
protected:
    TileViews() {
        canvas = TableHost::Canvas();
        auto* tileRect = TableHost::Rect(canvas, "Tile", {140, 180}, {100, 0});
        button = tileRect->GetGameObject().AddComponent<Engine::Button>();
        auto* face = TableHost::Rect(&tileRect->GetGameObject(), "Face", {140, 180});
        background = face->GetGameObject().AddComponent<Engine::Image>();
        background->SetSprite(openFace);
        // The number is a sibling of the face, not its child, so the face's tilt, stretch and
        // shake do not carry it along; the label's component has to repeat them.
        auto* labelRect = TableHost::Rect(&tileRect->GetGameObject(), "Number", {140, 180});
        label = labelRect->GetGameObject().AddComponent<Engine::Text>();
        tile = tileRect->GetGameObject().AddComponent<MOXTile>();
        tile->SetButton(button);
        tile->SetBackground(background);
        // No open sprite is given. The reopening test expects `openFace` back, the sprite put on
        // the image above, so the image needs it before this point.
        tile->SetSprites(nullptr, shutFace);
        text = tileRect->GetGameObject().AddComponent<MOXTileText>();
        text->SetLabel(label);
        // Initialised last, when button, face and label are connected. Taps arrive in `clicked`
        // with the index 4, while the label is given the number 5.
        tile->Initialize(4, [this](int index) { clicked.push_back(index); });
        text->Initialize(4, 5);
    }

    Engine::Transform& Face() { return background->GetTransform(); }
    // Degrees about the x axis: 0 for an open tile, 55 for one fully shut.
    float Tilt() { return Face().LocalEulerAngles().x; }

    // Declared first, so the engine exists before the sprites and the scene are made and is
    // destroyed after the other members.
    TableHost host;
    std::shared_ptr<Engine::Sprite> openFace = Square("open");
    std::shared_ptr<Engine::Sprite> shutFace = Square("shut");
    Engine::GameObject* canvas = nullptr;
    Engine::Button* button = nullptr;
    Engine::Image* background = nullptr;
    Engine::Text* label = nullptr;
    MOXTile* tile = nullptr;
    MOXTileText* text = nullptr;
    std::vector<int> clicked;
};

TEST_F(TileViews, FoldGrowsTipsBackAndDarkensSwappingTheFaceAtTwentyDegrees) {
    tile->SetState(false);
    text->SetState(false);
    EXPECT_FALSE(button->Interactable());
    struct Sample {
        double t;
        float tilt, height;
        Rgba colour;
    };
    // Both helpers take the time since the start and scale it to their own phase. At 0.04 s the
    // growth is half done, OutSine gives 0.707, and the height is 1 + 0.12 * 0.707 = 1.085.
    auto grow = [](double t) { return EvaluateEase(Ease::OutSine, static_cast<float>(t / 0.08)); };
    auto fold = [](double t) { return EvaluateEase(Ease::InSine, static_cast<float>((t - 0.08) / 0.12)); };
    const Rgba tint{0.75f, 0.75f, 0.75f, 1}, shut{0.55f, 0.55f, 0.55f, 1};
    // Times must rise, since the loop steps by differences. At 0.14 s the fold is half done and
    // InSine gives 0.293: the tilt is 16.1 degrees, still under 20, so the open face is expected;
    // at 0.20 s it is the shut one.
    const Sample samples[] = {
        {0.04, 0.f, 1.f + 0.12f * grow(0.04), Rgba::Lerp({}, tint, grow(0.04))},
        {0.08, 0.f, 1.12f, tint},
        {0.14, 55.f * fold(0.14), 1.12f - 0.12f * fold(0.14), Rgba::Lerp(tint, shut, fold(0.14))},
        {0.20, 55.f, 1.f, shut},
    };
    double now = 0;
    for (const Sample& s : samples) {
        // `StepSeconds` rounds to the nearest whole frame, so small errors in the subtraction do
        // not lose a frame.
        host.StepSeconds(s.t - now);
        now = s.t;
        const std::string where = "at " + std::to_string(s.t);
        EXPECT_NEAR(Tilt(), s.tilt, 0.05f) << where;
        EXPECT_NEAR(Face().LocalScale().y, s.height, 1e-3f) << where;
        EXPECT_FLOAT_EQ(Face().LocalScale().x, 1.f) << where;
        ExpectColour(background->GetColor(), s.colour, where);
        EXPECT_EQ(background->GetSprite(), s.tilt >= 20.f ? shutFace : openFace) << where;
        // The number folds with its tile.
        EXPECT_NEAR(label->GetTransform().LocalEulerAngles().x, s.tilt, 0.05f) << where;
        EXPECT_NEAR(label->GetTransform().LocalScale().y, s.height, 1e-3f) << where;
    }
    // A little past the end, to show that the shut pose holds.
    host.StepSeconds(0.05);
    EXPECT_NEAR(Tilt(), 55.f, 0.05f);
    EXPECT_EQ(background->GetSprite(), shutFace);
}

// Setting the state a tile already has must change nothing, whether it rests or is still moving.
TEST_F(TileViews, ARepeatedStateFoldsOnceAndAnOpenTileStaysStill) {
    tile->SetState(true);
    host.StepSeconds(0.05);
    EXPECT_NEAR(Tilt(), 0.f, 1e-3f);
    EXPECT_FLOAT_EQ(Face().LocalScale().y, 1.f);

    tile->SetState(false);
    host.StepSeconds(0.14);
    // About 16 degrees. A restarted fold would be back in its growing phase 0.01 s later, with no
    // tilt at all, and fail the comparison below.
    const float midway = Tilt();
    tile->SetState(false);  // no restart: the fold goes on from where it was
    host.StepSeconds(0.01);
    EXPECT_GT(Tilt(), midway);
    host.StepSeconds(0.05);
    EXPECT_NEAR(Tilt(), 55.f, 0.05f);

    tile->SetState(true);
    host.StepSeconds(0.25);
    EXPECT_NEAR(Tilt(), 0.f, 0.05f);
    EXPECT_EQ(background->GetSprite(), openFace);
    // `Rgba{}` is the untinted colour that the fold starts from.
    ExpectColour(background->GetColor(), Rgba{}, "reopened");
    EXPECT_TRUE(button->Interactable());
}

// The face stretches for 0.18 s and settles over 0.22 s. Green fades in from 0.18 to 0.36 s, holds
// until 0.61 s and is gone at 0.83 s. The label takes part in the stretch alone, so its callback
// comes at 0.40 s, well before the tile's.
TEST_F(TileViews, HintPulseStretchesThenFlashesGreenAndCompletesAt083Seconds) {
    int completed = 0;
    tile->PlayHintAnimation([&] { ++completed; });
    int labelDone = 0;
    text->PlayHintAnimation([&] { ++labelDone; });
    const Rgba green{0.25f, 0.85f, 0.35f, 1};
    auto up = [](double t) { return EvaluateEase(Ease::OutSine, static_cast<float>(t / 0.18)); };
    // Settling and greening both start at 0.18 s and overlap. At 0.27 s the settling is 0.09 /
    // 0.22 = 0.41 done, which InSine makes 0.20, so the height is 1.064 while the green is already
    // at 71 %.
    auto down = [](double t) { return EvaluateEase(Ease::InSine, static_cast<float>((t - 0.18) / 0.22)); };
    auto in = [](double t) { return EvaluateEase(Ease::OutSine, static_cast<float>((t - 0.18) / 0.18)); };
    auto out = [](double t) { return EvaluateEase(Ease::InSine, static_cast<float>((t - 0.61) / 0.22)); };
    struct Sample {
        double t;
        float height;
        Rgba colour;
        int completed;
    };
    // The last sample lies one frame past 0.83 s, so the completion has been reported by then.
    const Sample samples[] = {
        {0.09, 1.f + 0.08f * up(0.09), Rgba{}, 0},
        {0.27, 1.08f - 0.08f * down(0.27), Rgba::Lerp({}, green, in(0.27)), 0},
        {0.50, 1.f, green, 0},
        {0.72, 1.f, Rgba::Lerp(green, {}, out(0.72)), 0},
        {0.84, 1.f, Rgba{}, 1},
    };
    double now = 0;
    for (const Sample& s : samples) {
        host.StepSeconds(s.t - now);
        now = s.t;
        const std::string where = "at " + std::to_string(s.t);
        EXPECT_NEAR(Face().LocalScale().y, s.height, 1e-3f) << where;
        ExpectColour(background->GetColor(), s.colour, where);
        EXPECT_EQ(completed, s.completed) << where;
        if (s.t < 0.40) {
            EXPECT_NEAR(label->GetTransform().LocalScale().y, s.height, 1e-3f) << where;
        }
        EXPECT_EQ(labelDone, s.t >= 0.40 ? 1 : 0) << where;
    }
    // Another half second shows that the callback does not run a second time.
    host.StepSeconds(0.5);
    EXPECT_EQ(completed, 1);
}

TEST_F(TileViews, ShutTilesTakeNoHintNoRefusalAndNoTap) {
    tile->SetState(false);
    text->SetState(false);
    // Lets the 0.2 s fold finish, so the colour and position checked below are those of a tile at
    // rest.
    host.StepSeconds(0.3);
    bool called = false;
    tile->PlayHintAnimation([&] { called = true; });
    text->PlayHintAnimation([&] { called = true; });
    tile->PlayInvalidClickAnimation(1);
    text->PlayInvalidClickAnimation(1);
    // A refusal that did play would still be almost fully red at 0.1 s and pushed off its place,
    // so this moment would reveal it.
    host.StepSeconds(0.1);
    EXPECT_FALSE(called);
    ExpectColour(background->GetColor(), {0.55f, 0.55f, 0.55f, 1}, "shut");
    EXPECT_FLOAT_EQ(Face().LocalPosition().x, 0.f);
    EXPECT_FALSE(button->Interactable());
    tile->SetInteractable(true);
    EXPECT_FALSE(button->Interactable()) << "a shut tile's button never takes taps";

    tile->SetState(true);
    // Opening gives the button back at once, without waiting for the unfolding.
    EXPECT_TRUE(button->Interactable());
    button->OnClick().Invoke();
    EXPECT_EQ(clicked, std::vector<int>{4});
}

// The flash reaches red in 0.05 s, holds to 0.09 s and fades by 0.25 s, while the shake ends at
// 0.22 s. Face and number shake separately; they agree because both start in the same frame with
// the same direction, here -1.
TEST_F(TileViews, RefusalFlashesRedAndShakesTileAndLabelTogether) {
    tile->PlayInvalidClickAnimation(-1);
    text->PlayInvalidClickAnimation(-1);
    const Rgba red{1.f, 0.12f, 0.08f, 1};
    // Twelve swings in 0.22 s, dying away linearly. Easing works on the size of the sine and the
    // sign is put back after. At 0.02 s, u = 0.091, the sine is 0.54, eased 0.75, so x = -18 *
    // 0.75 * 0.91, about -12.3.
    auto shake = [](double t) {
        const float u = static_cast<float>(t / 0.22);
        const float s = std::sin(2.f * 3.14159265f * 12.f * u);
        float e = EvaluateEase(Ease::OutSine, std::fabs(s));
        return -18.f * (s < 0 ? -e : e) * (1.f - u);
    };
    auto in = [](double t) { return EvaluateEase(Ease::OutSine, static_cast<float>(t / 0.05)); };
    auto out = [](double t) { return EvaluateEase(Ease::OutSine, static_cast<float>((t - 0.09) / 0.16)); };
    struct Sample {
        double t;
        Rgba colour;
    };
    const Sample samples[] = {
        {0.02, Rgba::Lerp({}, red, in(0.02))}, {0.07, red}, {0.13, Rgba::Lerp(red, {}, out(0.13))}, {0.26, Rgba{}}};
    double now = 0;
    for (const Sample& s : samples) {
        host.StepSeconds(s.t - now);
        now = s.t;
        const std::string where = "at " + std::to_string(s.t);
        ExpectColour(background->GetColor(), s.colour, where);
        const float x = s.t < 0.22 ? shake(s.t) : 0.f;
        EXPECT_NEAR(Face().LocalPosition().x, x, 0.05f) << where;
        EXPECT_NEAR(label->GetTransform().LocalPosition().x, x, 0.05f) << where;
    }
}

// The strength is changed through `Tuning()` before the animation starts. At 0.07 s the red is at
// its hold, and a shake of normal strength would be about 12 units from rest, so zero here means
// that there is none.
TEST_F(TileViews, RefusalWithoutStrengthIsTheFlashAloneAndNothingForTheLabel) {
    tile->Tuning().invalidShakeStrength = {0, 0, 0};
    text->Tuning().invalidShakeStrength = {0, 0, 0};
    tile->PlayInvalidClickAnimation(1);
    text->PlayInvalidClickAnimation(1);
    host.StepSeconds(0.07);
    ExpectColour(background->GetColor(), {1.f, 0.12f, 0.08f, 1}, "flash");
    EXPECT_FLOAT_EQ(Face().LocalPosition().x, 0.f);
    EXPECT_FLOAT_EQ(label->GetTransform().LocalPosition().x, 0.f);
}

// At 0.3 s the hint is both settling and turning green. The check comes 0.6 s later, after the
// hint's own 0.83 s would have run out, so a leftover part of it would have had time to spoil the
// shut colour or the scale.
TEST_F(TileViews, ATileShutDuringItsHintEndsShutWithItsBaseScale) {
    tile->PlayHintAnimation();
    host.StepSeconds(0.3);
    tile->SetState(false);
    host.StepSeconds(0.6);
    EXPECT_NEAR(Tilt(), 55.f, 0.05f);
    EXPECT_FLOAT_EQ(Face().LocalScale().y, 1.f);
    ExpectColour(background->GetColor(), {0.55f, 0.55f, 0.55f, 1}, "after the hint");
    EXPECT_EQ(background->GetSprite(), shutFace);
}

TEST_F(TileViews, InstantFoldAndVisualCentreOfAnOffCentrePivot) {
    // With both durations at zero the shut pose must be there when `SetState` returns; no frame is
    // stepped in this test.
    tile->Tuning().closeGrowDuration = 0;
    tile->Tuning().closeFoldDuration = 0;
    tile->SetState(false);
    EXPECT_NEAR(Tilt(), 55.f, 0.05f);
    EXPECT_EQ(background->GetSprite(), shutFace);

    auto* face = static_cast<Engine::RectTransform*>(&Face());
    // Moves the pivot to a corner, so the transform's position is no longer the middle of the
    // face. Corners 0 and 2 lie opposite each other, and their mean gives the centre to compare
    // with.
    face->SetPivot({0.f, 1.f});
    const auto corners = face->GetWorldCorners();
    const Engine::Vector3 centre = tile->GetVisualCenterWorldPosition();
    EXPECT_NEAR(centre.x, (corners[0].x + corners[2].x) / 2, 1e-3f);
    EXPECT_NEAR(centre.y, (corners[0].y + corners[2].y) / 2, 1e-3f);
    // Proves that the pivot made a difference; with a centred pivot the two checks above would
    // pass for the plain position too.
    EXPECT_NE(centre.x, face->Position().x);
}

}  // namespace
