/*
 * Runs punch and shake tweens on a Vec3 and checks the motion as it happens: within the strength,
 * large enough to matter, and back at rest at the end. The tweens reach the value through a getter
 * and a setter lambda, so the tests read the result from a local variable after each update. For
 * reproducibility, each run gets a manager and seed of its own and the recorded paths are
 * compared.
 */
#include "TweenTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

using namespace TweenTesting;

class PunchShakeTest : public TweenFixture {};

TEST_F(PunchShakeTest, PunchesAndShakesStayWithinTheirStrengthAndReturnToRest) {
    struct Case {
        const char* name;
        bool shake;
        Vec3 strength;
        float duration;
        float vibrato;
        // Randomness for a shake, elasticity for a punch. The fadeOut flag below is passed to
        // Shake alone.
        float randomnessOrElasticity;
        bool fadeOut;
    };
    const Case cases[] = {
        {"punch", false, {30.f, 30.f, 0.f}, 0.5f, 10.f, 1.f, true},
        {"punch, no elasticity", false, {0.f, 0.f, 20.f}, 0.5f, 10.f, 0.f, true},
        {"punch, one swing", false, {0.2f, 0.2f, 0.2f}, 1.f, 1.f, 1.f, true},
        {"punch down", false, {-0.2f, -0.2f, -0.2f}, 0.5f, 64.f, 0.5f, true},
        {"shake", true, {30.f, 30.f, 0.f}, 0.5f, 10.f, 90.f, true},
        {"shake, steady", true, {0.f, 0.f, 20.f}, 0.5f, 10.f, 0.f, false},
        {"shake, fully random", true, {0.2f, 0.2f, 0.2f}, 1.f, 30.f, 180.f, true},
    };
    // Away from the origin, so that returning to rest cannot be confused with being reset to zero.
    const Vec3 rest{1.f, 2.f, 3.f};
    for (const auto& c : cases) {
        Vec3 v = rest;
        auto get = [&] { return v; };
        auto set = [&](const Vec3& x) { v = x; };
        Tween t = c.shake ? tweens.Shake<Vec3>(get, set, c.strength, c.duration, c.vibrato, c.randomnessOrElasticity,
                                               c.fadeOut)
                          : tweens.Punch<Vec3>(get, set, c.strength, c.duration, c.vibrato, c.randomnessOrElasticity);
        t.SetEase(Ease::Linear);
        float maxOffset[3] = {0.f, 0.f, 0.f};
        bool wentBack = false;  // moved against the strength's direction
        const float rv[3] = {rest.x, rest.y, rest.z};
        const float sv[3] = {c.strength.x, c.strength.y, c.strength.z};
        while (t.IsAlive()) {
            // Quarter frames sample the swings finely enough to catch peaks that whole frames
            // could step over.
            tweens.Update(DT / 4, DT / 4);
            const float now[3] = {v.x, v.y, v.z};
            for (int i = 0; i < 3; ++i) {
                float offset = now[i] - rv[i];
                maxOffset[i] = std::max(maxOffset[i], std::abs(offset));
                EXPECT_LE(std::abs(offset), std::abs(sv[i]) + 1e-4f) << c.name << " axis " << i;
                // The product is negative when offset and strength have opposite signs, so it also
                // works for the downward punch: +0.05 * -0.2 = -0.01. The small threshold ignores
                // rounding, and an axis without strength never counts.
                if (offset * sv[i] < -1e-6f) wentBack = true;
            }
        }
        // Exact, because a leftover error would add up over repeated punches on the same value.
        EXPECT_EQ(v.x, rest.x) << c.name;
        EXPECT_EQ(v.y, rest.y) << c.name;
        EXPECT_EQ(v.z, rest.z) << c.name;
        for (int i = 0; i < 3; ++i) {
            if (sv[i] == 0.f) {
                EXPECT_EQ(maxOffset[i], 0.f) << c.name;
            } else {
                EXPECT_GT(maxOffset[i], 0.25f * std::abs(sv[i])) << c.name << " hardly moved on axis " << i;
            }
        }
        // Without elasticity a punch never swings past its rest value.
        bool mayGoBack = c.shake || c.randomnessOrElasticity > 0.f;
        // Checked in both directions: shakes and elastic punches must swing back, even the punch
        // with a vibrato of 1.
        EXPECT_EQ(wentBack, mayGoBack) << c.name;
    }
}

TEST_F(PunchShakeTest, ShakeFallsOffAndIsReproducibleFromTheSeed) {
    auto run = [](uint64_t seed, bool fadeOut) {
        TweenManager manager;
        manager.GetRandom().Seed(seed);
        Vec3 v;
        std::vector<float> xs;
        manager
            .Shake<Vec3>([&] { return v; }, [&](const Vec3& x) { v = x; }, Vec3{10.f, 10.f, 0.f}, 1.f, 20.f, 90.f,
                         fadeOut)
            .SetEase(Ease::Linear);
        // Steps of 1/64 s are exact in binary and add up to the full second, so xs[63] is the
        // finished shake.
        for (int i = 0; i < 64; ++i) {
            manager.Update(1.f / 64.f, 1.f / 64.f);
            xs.push_back(v.x);
        }
        return xs;
    };
    auto peak = [](const std::vector<float>& xs, size_t from, size_t to) {
        float m = 0.f;
        for (size_t i = from; i < to; ++i) m = std::max(m, std::abs(xs[i]));
        return m;
    };
    auto faded = run(7, true);
    EXPECT_EQ(faded, run(7, true));
    EXPECT_NE(faded, run(8, true));
    // Compares the first quarter with the last, leaving out index 63, where the shake has already
    // come to rest.
    EXPECT_GT(peak(faded, 0, 16), 2.f * peak(faded, 48, 63));
    auto steady = run(7, false);
    EXPECT_GT(peak(steady, 48, 63), 0.5f * peak(steady, 0, 16));
}

}  // namespace
}  // namespace Engine
