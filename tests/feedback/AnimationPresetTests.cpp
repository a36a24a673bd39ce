/*
 * Plays animation presets on scene objects in a simulated host and compares the resulting scale,
 * position, rotation, alpha or fill with values worked out by hand. Options are first sanitized
 * and resolved to an ease, then a preset becomes a tween or a sequence, and the host is stepped
 * until the state of interest is reached. One step is 1/64 of a second, so 32 steps are half of a
 * one-second animation and a few steps beyond 64 make sure it has ended. Tests that need objects
 * share a fixture with the host and a log capture; those of plain functions run without it.
 */
#include "FeedbackHost.h"

#include "engine/core/Log.h"
#include "engine/scene/Quaternion.h"
#include "engine/ui/CanvasGroup.h"
#include "feedback/animation/AnimationPresetLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using namespace ZAV::Runtime::Services::Animation;
using Engine::Ease;
using Engine::Quaternion;
using Engine::Vector3;
using FeedbackTest::FeedbackHost;
using Lib = AnimationPresetLibrary;
using P = AnimationPresetType;

// Compares component by component with non-fatal checks, so one failure still reports the other
// axes; the label tells which row of a table it came from.
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// A rotation as where it takes a fixed probe vector, so that rotations compare as vectors.
Vector3 Probe(Quaternion q) {
    // The components differ and none is zero, so a turn about x, y or z moves the vector visibly.
    // A quaternion and its negative are the same rotation and give the same result here, which a
    // comparison of raw components would miss.
    return q * Vector3{1.f, 2.f, 3.f};
}
// Expected angles take the same path as measured rotations, so a turn of 360 degrees compares
// equal to none.
Vector3 Probe(Vector3 euler) {
    return Probe(Quaternion::Euler(euler));
}

// With linear ease, half the time is half the way, so the values at mid-point can be worked out by
// simple arithmetic.
AnimationPresetOptions LinearOptions() {
    AnimationPresetOptions options = AnimationPresetOptions::Default();
    options.EaseType = AnimationEaseType::Linear;
    return options;
}

class AnimationPresetTest : public ::testing::Test {
protected:
    // The reference belongs to a new object in the scene and is valid until that object is
    // destroyed. Tests that loop over cases destroy it themselves.
    Engine::Transform& NewTarget(const std::string& name = "Target") {
        return Engine::GameObject::Create(name)->GetTransform();
    }
    FeedbackHost host;
    Engine::LogCapture log;
};

TEST(AnimationPresetOptionsTest, SanitizeClampsOrReplacesWhatWouldBreakATweenAndLeavesTheSourceAlone) {
    // Each row changes the default options through set, and check then sees only the sanitized
    // copy.
    struct Case {
        const char* what;
        std::function<void(AnimationPresetOptions&)> set;
        std::function<void(const AnimationPresetOptions&)> check;
    };
    // Values are either clamped or replaced. Intensity is held within 0.1 to 3 and a vibrato of
    // 100 drops to 64, but a vibrato of 0 becomes 10 and not the nearest allowed 1. A loop count
    // of 3 survives only with looping on; 0 with looping on, or a count with looping off, becomes
    // -1. A one-key curve is replaced only if the ease settings select it.
    const Case cases[] = {
        {"intensity above 3", [](auto& o) { o.Intensity = 5.f; }, [](auto& o) { EXPECT_EQ(o.Intensity, 3.f); }},
        {"intensity below 0.1", [](auto& o) { o.Intensity = 0.05f; }, [](auto& o) { EXPECT_EQ(o.Intensity, 0.1f); }},
        {"vibrato 0", [](auto& o) { o.PunchVibrato = 0; }, [](auto& o) { EXPECT_EQ(o.PunchVibrato, 10); }},
        {"vibrato 100", [](auto& o) { o.PunchVibrato = 100; }, [](auto& o) { EXPECT_EQ(o.PunchVibrato, 64); }},
        {"vibrato 1", [](auto& o) { o.PunchVibrato = 1; }, [](auto& o) { EXPECT_EQ(o.PunchVibrato, 1); }},
        {"alphas", [](auto& o) { o.InitialAlpha = -1.f, o.TargetAlpha = 2.f; },
         [](auto& o) {
             EXPECT_EQ(o.InitialAlpha, 0.f);
             EXPECT_EQ(o.TargetAlpha, 1.f);
         }},
        {"loop on, count 0", [](auto& o) { o.Loop = true, o.LoopCount = 0; },
         [](auto& o) { EXPECT_EQ(o.LoopCount, -1); }},
        {"loop on, count 3", [](auto& o) { o.Loop = true, o.LoopCount = 3; },
         [](auto& o) { EXPECT_EQ(o.LoopCount, 3); }},
        {"loop off, count 3", [](auto& o) { o.Loop = false, o.LoopCount = 3; },
         [](auto& o) { EXPECT_EQ(o.LoopCount, -1); }},
        {"library default ease", [](auto& o) { o.CustomEase = Ease::Default; },
         [](auto& o) { EXPECT_EQ(o.CustomEase, Ease::OutQuad); }},
        {"missing curve", [](auto& o) { o.CustomCurve.reset(); },
         [](auto& o) {
             // Fatal, because the next line reads through the optional; it leaves only this check,
             // and the remaining rows still run.
             ASSERT_TRUE(o.CustomCurve);
             EXPECT_EQ(o.CustomCurve->Length(), 2u);
         }},
        {"one-key curve that is chosen",
         [](auto& o) {
             o.EaseType = AnimationEaseType::Custom, o.CustomEase = Ease::Custom;
             o.CustomCurve = Engine::AnimationCurve({{0.f, 0.5f}});
         },
         [](auto& o) {
             EXPECT_EQ(o.CustomCurve->Length(), 2u);
             // The replacement curve runs straight from 0 to 1, so it gives 0.25 at 0.25 and not
             // the 0.5 of the single key.
             EXPECT_NEAR(o.CustomCurve->Evaluate(0.25f), 0.25f, 1e-6f);
         }},
        {"one-key curve that is not chosen",
         [](auto& o) {
             o.CustomCurve = Engine::AnimationCurve({{0.f, 0.5f}});
         },
         [](auto& o) { EXPECT_EQ(o.CustomCurve->Length(), 1u); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AnimationPresetOptions source = AnimationPresetOptions::Default();
        c.set(source);
        // Kept to show that sanitizing works on a copy. The fields compared below include ones
        // that rows change, such as an intensity of 5, which must still be 5 afterwards.
        AnimationPresetOptions before = source;
        c.check(AnimationPresetOptions::Sanitize(source));
        EXPECT_EQ(source.Intensity, before.Intensity);
        EXPECT_EQ(source.LoopCount, before.LoopCount);
        EXPECT_EQ(source.CustomEase, before.CustomEase);
    }
    // A plain construction is zeroed but for SetInitialScale; the defaults are the authored ones.
    AnimationPresetOptions plain;
    EXPECT_TRUE(plain.SetInitialScale);
    EXPECT_EQ(plain.Intensity, 0.f);
    AnimationPresetOptions defaults = AnimationPresetOptions::Default();
    EXPECT_EQ(defaults.Intensity, 1.f);
    EXPECT_EQ(defaults.TargetScale, Vector3::One());
    EXPECT_EQ(defaults.RotateByEuler, (Vector3{0.f, 90.f, 0.f}));
    EXPECT_EQ(defaults.LoopCount, -1);
}

TEST(AnimationPresetEaseTest, TheEaseComesFromTheEaseTypeTheCustomEaseOrCurveOrElseThePreset) {
    // Default options give OutQuad for every preset.
    AnimationPresetOptions defaults = AnimationPresetOptions::Default();
    // Goes through the presets by number, so a preset numbered above 42 is covered only if this
    // bound is raised.
    for (int value = 0; value <= 42; ++value) {
        EXPECT_EQ(Lib::ResolveEase(static_cast<P>(value), defaults).ease, Ease::OutQuad) << value;
    }
    struct Case {
        AnimationEaseType type;
        Ease custom;
        bool withCurve;
        P preset;
        Ease expected;
    };
    // A fixed ease type wins over the custom ease: EaseOut with InSine gives OutQuad. Default and
    // Custom both take the custom ease, unless it is Ease::Custom, which asks for the curve;
    // without a curve the preset decides. An unknown ease type such as 9 passes over InSine and
    // also goes to the preset, here InBack for a slide out. An unknown preset such as 99 ends at
    // OutQuad.
    const Case cases[] = {
        {AnimationEaseType::EaseIn, Ease::OutQuad, false, P::FadeIn, Ease::InQuad},
        {AnimationEaseType::EaseOut, Ease::InSine, false, P::Pulse, Ease::OutQuad},
        {AnimationEaseType::EaseInOut, Ease::OutQuad, false, P::FadeIn, Ease::InOutQuad},
        {AnimationEaseType::Linear, Ease::OutQuad, false, P::SlideInFromLeft, Ease::Linear},
        {AnimationEaseType::Custom, Ease::InSine, false, P::FadeIn, Ease::InSine},
        {AnimationEaseType::Default, Ease::OutBounce, false, P::FadeIn, Ease::OutBounce},
        // No custom ease and no usable curve: the preset's own default.
        {AnimationEaseType::Default, Ease::Custom, false, P::Pulse, Ease::Linear},
        {AnimationEaseType::Default, Ease::Custom, false, P::Spin, Ease::Linear},
        {AnimationEaseType::Custom, Ease::Custom, false, P::Bounce, Ease::OutBack},
        {AnimationEaseType::Default, Ease::Custom, false, P::SlideInFromBottom, Ease::OutBack},
        {AnimationEaseType::Default, Ease::Custom, false, P::SlideOutToTop, Ease::InBack},
        {AnimationEaseType::Default, Ease::Custom, false, P::FadeIn, Ease::OutQuad},
        {AnimationEaseType::Default, Ease::Custom, false, static_cast<P>(99), Ease::OutQuad},
        {static_cast<AnimationEaseType>(9), Ease::InSine, false, P::SlideOutToLeft, Ease::InBack},
        {AnimationEaseType::Custom, Ease::Custom, true, P::FadeIn, Ease::Custom},
    };
    for (const auto& c : cases) {
        // Starts from a plain construction and not from the defaults, because the rows without a
        // curve rely on there being none.
        AnimationPresetOptions options;
        options.EaseType = c.type;
        options.CustomEase = c.custom;
        if (c.withCurve) options.CustomCurve = Engine::AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
        auto resolved = Lib::ResolveEase(c.preset, options);
        EXPECT_EQ(resolved.ease, c.expected) << static_cast<int>(c.type) << " " << ToString(c.preset);
        // The curve is handed back only in the row that selects it; the others must return an ease
        // alone.
        EXPECT_EQ(resolved.curve.has_value(), c.withCurve);
    }
    // A curve of one key is no ease: sanitized, the choice of a curve gives the linear curve.
    AnimationPresetOptions oneKey = AnimationPresetOptions::Default();
    oneKey.EaseType = AnimationEaseType::Custom;
    oneKey.CustomEase = Ease::Custom;
    oneKey.CustomCurve = Engine::AnimationCurve({{0.f, 1.f}});
    // The single key holds 1, so a result of 0.3 at 0.3 proves that sanitizing put the straight
    // curve in its place before the ease was resolved.
    auto resolved = Lib::ResolveEase(P::FadeIn, AnimationPresetOptions::Sanitize(oneKey));
    ASSERT_TRUE(resolved.curve);
    EXPECT_NEAR(resolved.curve->Evaluate(0.3f), 0.3f, 1e-6f);
}

// Each tween preset over one second at linear ease: where it is half way and where it ends.
TEST_F(AnimationPresetTest, EveryTweenPresetReachesItsMidPointAndItsEnd) {
    // Setup prepares options and target before the tween is made. Read turns whatever the preset
    // animates into a vector, so one comparison serves alpha, fill, scale, position and rotation.
    struct Case {
        P preset;
        std::function<void(AnimationPresetOptions&, Engine::Transform&)> setup;
        std::function<Vector3(Engine::Transform&)> read;
        Vector3 mid;
        Vector3 end;
    };
    // The fade rows add no CanvasGroup, so creating the tween has to put one on the target before
    // this reads it.
    auto alpha = [](Engine::Transform& t) {
        return Vector3{t.GetGameObject().GetComponent<Engine::CanvasGroup>()->Alpha(), 0.f, 0.f};
    };
    auto fill = [](Engine::Transform& t) {
        return Vector3{t.GetGameObject().GetComponent<Engine::Image>()->FillAmount(), 0.f, 0.f};
    };
    // Unlike the fades, the fill presets need their component beforehand; without an Image no
    // tween is made.
    auto withImage = [](AnimationPresetOptions&, Engine::Transform& t) {
        t.GetGameObject().AddComponent<Engine::Image>();
    };
    auto scale = [](Engine::Transform& t) { return t.LocalScale(); };
    auto local = [](Engine::Transform& t) { return t.LocalPosition(); };
    // The targets have no parent, so world and local position are the same for them.
    auto world = [](Engine::Transform& t) { return t.Position(); };
    auto turn = [](Engine::Transform& t) { return Probe(t.LocalRotation()); };
    // A half turn may go either way round: the flips compare the probe's components without their signs.
    auto unsignedTurn = [](Engine::Transform& t) {
        // A quarter turn about y exchanges x and z, so FlipX at half way takes (1, 2, 3) to (3, 2,
        // 1) once the signs are dropped; FlipY exchanges y and z.
        Vector3 p = Probe(t.LocalRotation());
        return Vector3{std::abs(p.x), std::abs(p.y), std::abs(p.z)};
    };
    auto none = [](AnimationPresetOptions&, Engine::Transform&) {};
    const Vector3 one = Vector3::One();
    // Most numbers follow from a base times the intensity. Pulse shows 1 + 0.05 x intensity at
    // half way: an intensity of 0.05 is first raised to 0.1 and gives 1.005. MoveBy travels 150 x
    // intensity, so 2 gives 300. Spin stands at 180 degrees at half way and at 360, the same as 0,
    // at the end. Spiral has made one of its two turns at half way with its radius halved from 25
    // to 12.5, hence x = -25 + 12.5.
    const Case cases[] = {
        {P::FadeIn, none, alpha, {0.5f, 0, 0}, {1, 0, 0}},
        {P::FadeOut, none, alpha, {0.5f, 0, 0}, {0, 0, 0}},
        {P::FadeCustom,
         [](auto& o, auto&) { o.InitialAlpha = 0.2f, o.TargetAlpha = 0.8f; },
         alpha,
         {0.5f, 0, 0},
         {0.8f, 0, 0}},
        {P::ScaleIn, none, scale, one * 0.5f, one},
        {P::PopIn, none, scale, one * 0.5f, one},
        // The options alone give the direction: by default ScaleOut grows like ScaleIn.
        {P::ScaleOut, none, scale, one * 0.5f, one},
        {P::ScaleOut, [](auto& o, auto&) { o.InitialScale = Vector3::One(), o.TargetScale = Vector3::Zero(); }, scale,
         one * 0.5f, Vector3::Zero()},
        {P::PopOut, [](auto& o, auto&) { o.InitialScale = Vector3::One(), o.TargetScale = Vector3::Zero(); }, scale,
         one * 0.5f, Vector3::Zero()},
        {P::Pulse, none, scale, one * 1.05f, one},
        {P::Pulse, [](auto& o, auto&) { o.Intensity = 0.05f; }, scale, one * 1.005f, one},
        {P::Bounce, none, scale, one * 1.05f, one},  // the fallback pulse of CreateTween
        {P::ScaleLoop, none, scale, one * 1.1f, one},
        {P::MoveBy,
         [](auto&, auto& t) {
             // A start away from the origin shows that the move is relative: x stays at 5 while y
             // climbs to 150.
             t.SetLocalPosition({5, 0, 0});
         },
         world,
         {5, 75, 0},
         {5, 150, 0}},
        {P::MoveBy, [](auto& o, auto&) { o.Intensity = 2.f; }, world, {0, 150, 0}, {0, 300, 0}},
        {P::Jump, none, local, {0, 5, 0}, {0, 10, 0}},
        {P::RotateBy, none, turn, Probe(Vector3{0, 45, 0}), Probe(Vector3{0, 90, 0})},
        {P::RotateTo,
         [](auto&, auto& t) {
             // The default goal is no rotation, so the target starts at 40 degrees to have a way
             // to go, passing 20 at half way.
             t.SetLocalEulerAngles({0, 0, 40});
         },
         turn, Probe(Vector3{0, 0, 20}), Probe(Vector3{0, 0, 0})},
        {P::Spin, none, turn, Probe(Vector3{0, 180, 0}), Probe(Vector3{0, 0, 0})},
        {P::FlipX, none, unsignedTurn, {3, 2, 1}, {1, 2, 3}},
        {P::FlipY, none, unsignedTurn, {1, 3, 2}, {1, 2, 3}},
        {P::RotatePingPong, none, turn, Probe(Vector3{0, 0, 15}), Probe(Vector3{0, 0, 0})},
        // No destination at intensity 0.5 (raised to 1): a loop through (0, 20) back to the start.
        {P::PathMove, [](auto& o, auto&) { o.Intensity = 0.5f; }, local, {0, 20, 0}, {0, 0, 0}},
        // An S-curve: at half way the third control point, 0.66 of the way and bent off to the side.
        {P::PathMove,
         [](auto& o, auto&) {
             // A destination makes the path an open curve that ends there, where the row above
             // without one returns to its start.
             o.PathTargetPosition = {100, 0, 0};
         },
         local,
         {66, 25, 0},
         {100, 0, 0}},
        // A circle of radius 20 through the start, about a centre to its left.
        {P::Orbit, none, local, {-40, 0, 0}, {0, 0, 0}},
        {P::Orbit, [](auto& o, auto&) { o.OrbitRadius = 50.f; }, local, {-100, 0, 0}, {0, 0, 0}},
        // Two turns winding into a centre 25 to the left.
        {P::Spiral, none, local, {-12.5f, 0, 0}, {-25, 0, 0}},
        {P::FillAmountIn, withImage, fill, {0.5f, 0, 0}, {1, 0, 0}},
        {P::FillAmountOut, withImage, fill, {0.5f, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        std::string what = ToString(c.preset);
        SCOPED_TRACE(what);
        // A new object per row, so position, scale and added components of one preset cannot
        // affect the next.
        Engine::Transform& target = NewTarget();
        AnimationPresetOptions options = LinearOptions();
        c.setup(options, target);
        Engine::Tween tween = Lib::CreateTween(&target, c.preset, 1.f, &options);
        ASSERT_TRUE(tween.IsAlive());
        // 32 steps of 1/64 second bring the one-second tween to exactly half way.
        host.Step(32);
        ExpectNear(c.read(target), c.mid, what + " half way", 2e-3f);
        // Together 66 steps, two more than the tween needs, so its last value is set and it is no
        // longer alive.
        host.Step(34);
        EXPECT_FALSE(tween.IsAlive());
        ExpectNear(c.read(target), c.end, what + " at the end", 2e-3f);
        Engine::GameObject::DestroyImmediate(&target.GetGameObject());
    }
}

TEST_F(AnimationPresetTest, ShakesAndPunchesStayWithinTheirStrengthAndComeToRest) {
    struct Case {
        P preset;
        bool startsDown;
        std::function<float(Engine::Transform&)> offset;
        float strength;
    };
    // Each reader subtracts the value at rest, 10 for the position and 1 for the scale, so that 0
    // means back in place.
    auto position = [](Engine::Transform& t) { return t.LocalPosition().x - 10.f; };
    // Brings the angle into -180 to 180: a reading of 350 degrees counts as -10 and not as a swing
    // far beyond the strength.
    auto angle = [](Engine::Transform& t) { return std::remainder(t.LocalEulerAngles().z, 360.f); };
    auto scale = [](Engine::Transform& t) { return t.LocalScale().x - 1.f; };
    const Case cases[] = {
        {P::ShakePosition, false, position, 30.f}, {P::ShakeRotation, false, angle, 20.f},
        {P::ShakeScale, false, scale, 0.2f},       {P::PunchPosition, false, position, 30.f},
        {P::PunchRotation, false, angle, 20.f},    {P::PunchScale, false, scale, 0.2f},
        {P::PunchScale, true, scale, 0.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToString(c.preset) + (c.startsDown ? " down" : ""));
        Engine::Transform& target = NewTarget();
        // The position starts at 10 so that a shake around the origin, or one that ends there,
        // would be noticed.
        target.SetLocalPosition({10.f, 0.f, 0.f});
        AnimationPresetOptions options = AnimationPresetOptions::Default();
        options.PunchScaleStartsDown = c.startsDown;
        Engine::Tween tween = Lib::CreateTween(&target, c.preset, 0.5f, &options);
        host.Step();
        // The first frame is kept apart because it shows which way a punch sets off.
        float first = c.offset(target);
        // The direction is checked for PunchScale alone, the preset that both values of the flag
        // are tried on.
        if (c.preset == P::PunchScale) {
            EXPECT_EQ(first < 0.f, c.startsDown);
        }
        float largest = std::abs(first);
        // Half a second is 32 frames, so 41 steps in all cover the whole shake and some time at
        // rest.
        for (int i = 0; i < 40; ++i) {
            host.Step();
            largest = std::max(largest, std::abs(c.offset(target)));
        }
        // Without this, a tween that never moved the target would pass the upper limit and the
        // check for rest.
        EXPECT_GT(largest, 0.f);
        EXPECT_LE(largest, c.strength + 1e-3f);
        EXPECT_FALSE(tween.IsAlive());
        EXPECT_NEAR(c.offset(target), 0.f, 1e-3f);
        Engine::GameObject::DestroyImmediate(&target.GetGameObject());
    }
}

TEST_F(AnimationPresetTest, SlidesTravelToJustOutsideTheRootCanvasOrByHalfTheScreen) {
    Engine::GameObject* canvas = TestSupport::ScaledCanvas("Canvas");
    // The size enters the slide distance, and the position of 30 shows that slides are measured
    // from where the panel stands.
    Engine::RectTransform* panel = TestSupport::SizedRect(canvas, "Panel", {200.f, 100.f}, {30.f, 0.f});
    host.Step();  // lays the root canvas out at 1080 x 1920
    struct Case {
        P direction;
        float intensity;
        bool ui;
        Vector3 offset;
    };
    // On a canvas the distance is a margin plus half of canvas and panel together, which takes the
    // panel just past the edge. The margin is 100 x intensity but not less than 100: at 0.5 the
    // bottom slide is still 100 + (1920 + 100) / 2 = 1110. The plain transform has no canvas and
    // uses half the screen instead.
    const Case cases[] = {
        {P::SlideInFromLeft, 1.f, true, {-740.f, 0.f, 0.f}},  // 100 + (1080 + 200) / 2
        {P::SlideInFromLeft, 2.f, true, {-840.f, 0.f, 0.f}},  // a margin of 200
        {P::SlideOutToTop, 1.f, true, {0.f, 1110.f, 0.f}},    // 100 + (1920 + 100) / 2
        {P::SlideInFromBottom, 0.5f, true, {0.f, -1110.f, 0.f}},
        {P::SlideOutToRight, 1.f, false, {580.f, 0.f, 0.f}},  // 100 + 960 / 2 screen pixels
    };
    Engine::Transform& plain = NewTarget("Plain");
    for (const auto& c : cases) {
        // For a slide in, the vector points to where it starts, so from the left is -1 in x.
        // Presets not named here fall through to the right, so a row with another direction needs
        // its own branch.
        Vector3 direction = c.direction == P::SlideInFromLeft     ? Vector3{-1.f, 0.f, 0.f}
                            : c.direction == P::SlideOutToTop     ? Vector3{0.f, 1.f, 0.f}
                            : c.direction == P::SlideInFromBottom ? Vector3{0.f, -1.f, 0.f}
                                                                  : Vector3{1.f, 0.f, 0.f};
        // The cast gives both branches the same pointer type, since the panel is a RectTransform
        // and the other a Transform.
        Engine::Ref<Engine::Transform> target = c.ui ? static_cast<Engine::Transform*>(panel) : &plain;
        ExpectNear(Lib::CalculateSlideOffset(target, direction, c.intensity), c.offset, ToString(c.direction));
    }

    // A slide in starts 740 to the left of where the panel stands and ends in place.
    AnimationPresetOptions options = LinearOptions();
    Engine::Tween in = Lib::CreateTween(panel, P::SlideInFromLeft, 1.f, &options);
    host.Step();
    // After one frame the panel has covered 1/64 of the 740, so it stands at 30 - 740 + 11.5625 =
    // -698.4375.
    EXPECT_NEAR(panel->AnchoredPosition().x, 30.f - 740.f + 740.f / 64.f, 1e-2f);
    host.Step(64);
    EXPECT_FALSE(in.IsAlive());
    EXPECT_NEAR(panel->AnchoredPosition().x, 30.f, 1e-3f);
    // The returned handle is dropped on purpose; the tween goes on running without it.
    Lib::CreateTween(panel, P::SlideOutToRight, 1.f, &options);
    host.Step(66);
    EXPECT_NEAR(panel->AnchoredPosition().x, 30.f + 740.f, 1e-3f);

    // Custom positions replace the computed offsets for slides in and out alike.
    options.UseCustomSlidePositions = true;
    options.RelativeStartPosition = {0.f, -50.f, 0.f};
    options.RelativeFinishPosition = {10.f, 20.f, 0.f};
    EXPECT_TRUE(Lib::IsUsingCustomSlidePositions(&options));
    plain.SetPosition({1.f, 1.f, 0.f});
    Lib::CreateTween(&plain, P::SlideInFromTop, 1.f, &options);
    host.Step();
    // Both positions are relative to the start at (1, 1): y goes from 1 - 50 = -49 to 1 + 20 = 21,
    // a way of 70, of which one frame covers 70/64.
    EXPECT_NEAR(plain.Position().y, 1.f - 50.f + 70.f / 64.f, 1e-3f);
    host.Step(65);
    ExpectNear(plain.Position(), {11.f, 21.f, 0.f}, "custom finish");
}

TEST_F(AnimationPresetTest, SequencePresetsRunTheirPhases) {
    // The highest scale seen and the lowest one from that moment on, which are the overshoot and
    // the squash that follows it.
    struct Sample {
        float maxScale = 0.f;
        float minAfterMax = 1e9f;
    };
    // Plays one sequence to its end and samples the scale after every frame. The target is handed
    // out alive so that the caller can check its final scale.
    auto run = [&](P preset, float duration, float intensity, Vector3 startScale, Engine::Transform*& out) {
        Engine::Transform& target = NewTarget();
        target.SetLocalScale(startScale);
        AnimationPresetOptions options = LinearOptions();
        options.Intensity = intensity;
        Engine::Sequence sequence = Lib::CreateSequence(&target, preset, duration, &options);
        EXPECT_TRUE(sequence.IsAlive());
        Sample sample;
        // StampAppear has to hide the target as soon as it is created, before the first step, or
        // it would show at full size for a frame.
        if (preset == P::StampAppear) {
            EXPECT_EQ(target.LocalScale(), Vector3::Zero());
        }
        // Runs until the sequence ends by itself, so it suits only presets and options that do not
        // loop forever.
        while (sequence.IsAlive()) {
            host.Step();
            float s = target.LocalScale().x;
            if (s > sample.maxScale) {
                sample.maxScale = s;
                // A new peak makes earlier lows irrelevant. For scales 1, 1.25, 0.6, 1 the peak is
                // 1.25 and the low after it 0.6, whereas the 1 at the start no longer counts.
                sample.minAfterMax = 1e9f;
            }
            sample.minAfterMax = std::min(sample.minAfterMax, s);
        }
        out = &target;
        return sample;
    };
    // Phase ends fall on whole frames with a 1.25 s stamp.
    struct StampCase {
        P preset;
        float intensity;
        Vector3 start;
        float overshoot;
        float squash;
        Vector3 end;
    };
    // Overshoot is 1 + 0.25 x intensity and squash 1 - 0.4 x intensity, with 0.1 giving 1.025 and
    // 0.96. An intensity of 3 gives only 1.25 and 0.6, so the effect stops growing at 1. Both are
    // factors of the starting scale: from 2 they make 2.5 and 1.2.
    const StampCase stamps[] = {
        {P::Stamp, 3.f, Vector3::One(), 1.25f, 0.6f, Vector3::One()},
        {P::Stamp, 0.1f, Vector3::One(), 1.025f, 0.96f, Vector3::One()},
        {P::StampAppear, 1.f, Vector3::One() * 2.f, 2.5f, 1.2f, Vector3::One() * 2.f},
    };
    for (const auto& c : stamps) {
        SCOPED_TRACE(ToString(c.preset) + " " + std::to_string(c.intensity));
        Engine::Transform* target = nullptr;
        // 1.25 seconds are 80 frames. If a phase ended between two frames, the sampled peak would
        // fall short of the true one and miss the tight tolerance.
        Sample sample = run(c.preset, 1.25f, c.intensity, c.start, target);
        EXPECT_NEAR(sample.maxScale, c.overshoot, 1e-3f);
        EXPECT_NEAR(sample.minAfterMax, c.squash, 1e-3f);
        ExpectNear(target->LocalScale(), c.end, "end");
    }
    Engine::Transform* target = nullptr;
    // The sample is not used here, as the scale only has to end at zero.
    run(P::StampDisappear, 1.f, 1.f, Vector3::One(), target);
    EXPECT_EQ(target->LocalScale(), Vector3::Zero());
    // As a real sequence Bounce peaks at 1.2, unlike the fallback tween that CreateTween makes for
    // it.
    Sample bounce = run(P::Bounce, 1.25f, 1.f, Vector3::One(), target);
    EXPECT_NEAR(bounce.maxScale, 1.2f, 1e-3f);
    ExpectNear(target->LocalScale(), Vector3::One(), "bounce end");

    // Squash and stretch at half way, hover's rise and tilt at half way.
    Engine::Transform& squash = NewTarget();
    AnimationPresetOptions linear = LinearOptions();
    Lib::CreateSequence(&squash, P::SquashStretch, 1.f, &linear);
    host.Step(32);
    // x widens by as much as y shrinks, and z is left alone.
    ExpectNear(squash.LocalScale(), {1.25f, 0.75f, 1.f}, "squashed");
    Engine::Transform& hover = NewTarget();
    Engine::Sequence hovering = Lib::CreateSequence(&hover, P::Hover, 1.f, &linear);
    host.Step(32);
    // Height and tilt are both read at the same moment, since hover moves and turns at once.
    ExpectNear(hover.LocalPosition(), {0.f, 5.f, 0.f}, "risen");
    ExpectNear(Probe(hover.LocalRotation()), Probe(Vector3{0.f, 0.f, 5.f}), "tilted");
    host.Step(34);
    EXPECT_FALSE(hovering.IsAlive());
    ExpectNear(hover.LocalPosition(), Vector3::Zero(), "back down");
    // The requested 0.01 seconds come out as 0.02, so very short hovers have a lower limit.
    // Leaving out the options is allowed.
    EXPECT_NEAR(Lib::CreateSequence(&hover, P::Hover, 0.01f).Duration(), 0.02f, 1e-6f);
}

TEST_F(AnimationPresetTest, LoopSettingsAndTheWarningsOfWhatCannotBeBuilt) {
    Engine::Transform& target = NewTarget();
    AnimationPresetOptions loop = AnimationPresetOptions::Default();
    loop.Loop = true;
    loop.LoopCount = 3;
    Engine::Tween pulse = Lib::CreateTween(&target, P::Pulse, 1.f, &loop);
    // Duration(true) counts all the cycles and Duration(false) a single one.
    EXPECT_NEAR(pulse.Duration(true), 3.f * pulse.Duration(false), 1e-6f);
    // The last argument switches the loop settings off, so the three cycles in the options are
    // ignored and one second remains.
    EXPECT_NEAR(Lib::CreateTween(&target, P::Pulse, 1.f, &loop, false).Duration(true), 1.f, 1e-6f);
    loop.LoopCount = 2;
    Engine::Sequence twice = Lib::CreateSequence(&target, P::Stamp, 1.f, &loop);
    EXPECT_NEAR(twice.Duration(true), 2.f, 1e-5f);
    // A count of -1 means endless, which a sequence refuses: it warns and plays once, hence a
    // duration of 1.
    loop.LoopCount = -1;
    Engine::Sequence once = Lib::CreateSequence(&target, P::Stamp, 1.f, &loop);
    EXPECT_NEAR(once.Duration(true), 1.f, 1e-5f);
    EXPECT_TRUE(log.Contains(Engine::LogKind::Warning,
                             "[AnimationPresetLibrary] Infinite loops (cycles: -1) are not allowed in nested "
                             "sequences. Skipping loop for preset Stamp. Use finite loops or handle at sequence "
                             "level."));
    // 200 steps are a little over 3 seconds, enough for the longest animation above, the pulse of
    // three one-second cycles, to finish before the target is used again.
    host.Step(200);
    log.Clear();

    const std::string sequenceBased =
        " is sequence-based and should use CreateSequence() for proper looping behavior. Creating fallback tween.";
    struct Case {
        P preset;
        bool withTarget;
        bool alive;
        std::vector<std::string> warnings;
    };
    // The warnings show how far each attempt got. A null target stops at once with a single
    // message. Bounce warns but has a fallback, so its tween is alive. Stamp has none, so it warns
    // three times: for the wrong method, for the missing fallback and for the failed result. None
    // gives only the last kind, and Spin none at all.
    const Case cases[] = {
        {P::FadeIn, false, false, {"[AnimationPresetLibrary] Cannot create tween: target is null."}},
        {P::Bounce, true, true, {"[AnimationPresetLibrary] Preset Bounce" + sequenceBased}},
        {P::Stamp,
         true,
         false,
         {"[AnimationPresetLibrary] Preset Stamp" + sequenceBased,
          "[AnimationPresetLibrary] Unhandled preset type Stamp. Returning empty sequence.",
          "[AnimationPresetLibrary] Failed to create tween for preset Stamp on Target."}},
        {P::FillAmountIn,
         true,
         false,
         {"[AnimationPresetLibrary] FillAmount preset requires an Image component on Target.",
          "[AnimationPresetLibrary] Failed to create tween for preset FillAmountIn on Target."}},
        {P::None, true, false, {"[AnimationPresetLibrary] Failed to create tween for preset None on Target."}},
        {P::Spin, true, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToString(c.preset));
        log.Clear();
        Engine::Ref<Engine::Transform> ref = c.withTarget ? &target : nullptr;
        // No options are passed, so the presets run on what the library uses in their absence.
        EXPECT_EQ(Lib::CreateTween(ref, c.preset, 0.5f).IsAlive(), c.alive);
        // The whole list is compared, so the order counts and an unexpected extra warning fails
        // the row as well.
        EXPECT_EQ(log.Messages(Engine::LogKind::Warning), c.warnings);
    }
    log.Clear();
    // The reverse mistake: a tween preset asked for as a sequence gives no fallback, only a
    // warning and a sequence that is not alive.
    EXPECT_FALSE(Lib::CreateSequence(&target, P::Pulse, 1.f).IsAlive());
    EXPECT_FALSE(Lib::CreateSequence(nullptr, P::Stamp, 1.f).IsAlive());
    EXPECT_EQ(log.Messages(Engine::LogKind::Warning),
              (std::vector<std::string>{"[AnimationPresetLibrary] Preset Pulse is not a sequence-based animation.",
                                        "[AnimationPresetLibrary] Cannot create sequence: target is null."}));
}

TEST(AnimationPresetPathTest, CatmullRomPassesThroughItsPointsAndExtrapolatesTheEnds) {
    const Vector3 points[] = {{0, 0, 0}, {10, 0, 0}, {20, 10, 0}, {30, 0, 0}, {40, 0, 0}};
    for (int i = 0; i < 5; ++i) {
        // The five points sit at 0, 0.25, 0.5, 0.75 and 1 although the gaps between them differ in
        // length, so progress is shared out by number of segments and not by distance.
        ExpectNear(Lib::EvaluateCatmullRomPath(points, static_cast<float>(i) / 4.f), points[i],
                   "point " + std::to_string(i));
    }
    // Overshooting eases leave 0..1 along the end segments.
    EXPECT_LT(Lib::EvaluateCatmullRomPath(points, -0.1f).x, 0.f);
    EXPECT_GT(Lib::EvaluateCatmullRomPath(points, 1.1f).x, 40.f);
}

}  // namespace
