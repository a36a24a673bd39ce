/*
 * Checks the easing functions and animation curves against values that can be worked out by hand.
 * The ease tests call EvaluateEase with an enum value or a name and cover sample points, exact
 * ends, out-of-range input, and the names and numbers of the enum. The curve test evaluates keyed
 * curves between, at and beyond their keys.
 */
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Engine {
namespace {

struct EaseSample {
    Ease ease;
    float t;
    float expected;
};

// Values worked out by hand from the standard formulas (Back overshoot 1.70158, Bounce 7.5625 / 2.75).
TEST(EaseTest, StandardEasesMatchTheirFormulasAtSamplePoints) {
    // The sine and cosine of 45 degrees, which the sine eases reach half way.
    const float s = std::sqrt(0.5f);
    // The InOut eases are sampled away from 0.5, where their symmetry makes them all 0.5. At 0.25
    // each is half its In form at 0.5: InOutBounce gives 0.234375 / 2 = 0.1171875.
    const EaseSample samples[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 1.f - s},
        {Ease::OutSine, 0.5f, s},
        {Ease::InOutSine, 0.25f, (1.f - s) / 2.f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::Default, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.25f, 0.03125f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.75f, 0.984375f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InCirc, 0.5f, 1.f - std::sqrt(0.75f)},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::InOutCirc, 0.25f, 0.0669873f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InOutElastic, 0.25f, 0.0119694f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.25f, -0.0996818f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.9f, 0.988125f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
    };
    for (const auto& sample : samples) {
        EXPECT_NEAR(EvaluateEase(sample.ease, sample.t), sample.expected, 1e-5f)
            << EaseName(sample.ease) << " at " << sample.t;
    }
}

TEST(EaseTest, EveryEaseStartsAtZeroEndsAtOneAndClampsItsInput) {
    // Walks the enum by number, so the values must be contiguous, and an ease added after
    // InOutBounce is not covered until this bound moves.
    for (int v = static_cast<int>(Ease::Custom); v <= static_cast<int>(Ease::InOutBounce); ++v) {
        Ease ease = static_cast<Ease>(v);
        // The ends are compared exactly, so a formula that merely comes close is not enough; an
        // exponential ease, for example, would start at 2^-10.
        EXPECT_EQ(EvaluateEase(ease, 0.f), 0.f) << EaseName(ease);
        EXPECT_EQ(EvaluateEase(ease, 1.f), 1.f) << EaseName(ease);
        EXPECT_EQ(EvaluateEase(ease, -3.f), 0.f) << EaseName(ease);
        EXPECT_EQ(EvaluateEase(ease, 7.f), 1.f) << EaseName(ease);
        // NaN fails every ordered comparison, so a clamp written with < and > can let it through;
        // it has to come out as 0.
        EXPECT_EQ(EvaluateEase(ease, std::numeric_limits<float>::quiet_NaN()), 0.f) << EaseName(ease);
        // Names round-trip, so a stored name evaluates as its value.
        EXPECT_EQ(ParseEase(EaseName(ease)), ease);
    }
}

TEST(EaseTest, StoredValuesAndNamedEvaluation) {
    // Pins the numbers behind the names: an enumerator inserted in the middle would shift the
    // later ones and change what a stored number means.
    EXPECT_EQ(static_cast<int>(Ease::Linear), 1);
    EXPECT_EQ(static_cast<int>(Ease::OutQuad), 6);
    EXPECT_EQ(static_cast<int>(Ease::InOutCirc), 22);
    EXPECT_EQ(static_cast<int>(Ease::InOutBounce), 31);
    EXPECT_EQ(EvaluateEase("InQuad", 0.5f), 0.25f);
    // Names are case-sensitive, and an unknown one gives no value rather than a fallback ease.
    EXPECT_EQ(EvaluateEase("inquad", 0.5f), std::nullopt);
    EXPECT_EQ(EaseName(static_cast<Ease>(40)), "");
    EXPECT_FALSE(IsStandardEase(Ease::Custom));
    EXPECT_TRUE(IsStandardEase(Ease::Default));
}

TEST(AnimationCurveTest, EvaluatesHermiteSegmentsAndHoldsOutsideItsKeys) {
    AnimationCurve linear = AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
    AnimationCurve smooth = AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
    // Peak in the middle with flat tangents there: rises and falls back.
    AnimationCurve hill({{1.f, 0.f, 0.f, 0.f}, {0.f, 0.f, 0.f, 0.f}, {0.5f, 1.f, 0.f, 0.f}});
    // An infinite out tangent turns the segment into a step: 2 holds until the next key, where the
    // value jumps to 5.
    AnimationCurve step({{0.f, 2.f, 0.f, std::numeric_limits<float>::infinity()}, {1.f, 5.f, 0.f, 0.f}});

    const struct {
        const AnimationCurve& curve;
        float t;
        float expected;
    } cases[] = {
        {linear, 0.25f, 0.25f}, {linear, 0.8f, 0.8f},      {linear, -1.f, 0.f}, {linear, 2.f, 1.f},
        {smooth, 0.5f, 0.5f},   {smooth, 0.25f, 0.15625f}, {hill, 0.5f, 1.f},   {hill, 0.25f, 0.5f},
        {hill, 0.75f, 0.5f},    {hill, 1.f, 0.f},          {step, 0.99f, 2.f},  {step, 1.f, 5.f},
    };
    // With flat tangents a segment follows 3u^2 - 2u^3, so smooth at 0.25 is 0.1875 - 0.03125 =
    // 0.15625. Time 0.25 on hill is half way through its first segment, which gives 0.5.
    for (const auto& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-6f) << "t=" << c.t;
    // A curve without keys evaluates to 0, and one with a single key is constant.
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.f);
    EXPECT_EQ(AnimationCurve({{0.3f, 4.f, 0.f, 0.f}}).Evaluate(0.9f), 4.f);
}

}  // namespace
}  // namespace Engine
