/*
 * Maps linear progress to eased progress and converts eases to and from their asset names. Callers
 * enter through EvaluateEase, which settles the ends of the range itself and passes only t
 * strictly between 0 and 1 to Formula. The name functions share one table whose order mirrors the
 * enumeration, so a new ease needs a value, a formula and a name in matching places.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Engine {

namespace {

constexpr float PI = std::numbers::pi_v<float>;
// Overshoot of the Back eases: the common constant that gives a 10% overshoot.
constexpr float BACK = 1.70158f;
// The in-out form squeezes each Back curve into half the range and half the height, so it needs a
// larger constant for a similar overshoot: at t = 0.25 it gives about -0.1.
constexpr float BACK_IN_OUT = BACK * 1.525f;

// Four parabolas of equal curvature, each moved to its own centre and raised to its lowest point
// (0, 0.75, 0.9375, 0.984375). Since n is d squared, the first one reaches exactly 1 at t = 1/d.
// For t = 0.5 the second applies: t becomes about -0.045 and the result is 0.765625.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Expects t inside (0, 1). Some formulas miss the exact ends, and the circular ones would take the
// root of a negative number beyond them. The in-out cases switch branch at 0.5, where both halves
// meet at 0.5.
float Formula(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.f - std::cos(t * PI / 2.f);
        case Ease::OutSine:
            return std::sin(t * PI / 2.f);
        case Ease::InOutSine:
            return -(std::cos(PI * t) - 1.f) / 2.f;
        case Ease::InQuad:
            return t * t;
        // Shares the OutQuad branch, so this must change together with DEFAULT_EASE in the header.
        case Ease::Default:
        case Ease::OutQuad:
            return 1.f - (1.f - t) * (1.f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.f * t * t : 1.f - std::pow(-2.f * t + 2.f, 2.f) / 2.f;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1.f - std::pow(1.f - t, 3.f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4.f * t * t * t : 1.f - std::pow(-2.f * t + 2.f, 3.f) / 2.f;
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            return 1.f - std::pow(1.f - t, 4.f);
        case Ease::InOutQuart:
            return t < 0.5f ? 8.f * std::pow(t, 4.f) : 1.f - std::pow(-2.f * t + 2.f, 4.f) / 2.f;
        case Ease::InQuint:
            return std::pow(t, 5.f);
        case Ease::OutQuint:
            return 1.f - std::pow(1.f - t, 5.f);
        case Ease::InOutQuint:
            return t < 0.5f ? 16.f * std::pow(t, 5.f) : 1.f - std::pow(-2.f * t + 2.f, 5.f) / 2.f;
        case Ease::InExpo:
            // At t = 0 this would be 2^-10, about 0.001, which is why EvaluateEase answers 0 there
            // without calling it.
            return std::pow(2.f, 10.f * t - 10.f);
        case Ease::OutExpo:
            return 1.f - std::pow(2.f, -10.f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.f, 20.f * t - 10.f) / 2.f : (2.f - std::pow(2.f, -20.f * t + 10.f)) / 2.f;
        case Ease::InCirc:
            return 1.f - std::sqrt(1.f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.f - (t - 1.f) * (t - 1.f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.f - std::sqrt(1.f - 4.f * t * t)) / 2.f
                            : (std::sqrt(1.f - std::pow(-2.f * t + 2.f, 2.f)) + 1.f) / 2.f;
        case Ease::InElastic:
            // The sine repeats every 0.3 of t while the power of two scales it up towards the end.
            // At t = 1 the sine is -1 and the leading minus turns it into 1.
            return -std::pow(2.f, 10.f * t - 10.f) * std::sin((t * 10.f - 10.75f) * (2.f * PI / 3.f));
        case Ease::OutElastic:
            return std::pow(2.f, -10.f * t) * std::sin((t * 10.f - 0.75f) * (2.f * PI / 3.f)) + 1.f;
        case Ease::InOutElastic: {
            constexpr float c = 2.f * PI / 4.5f;
            return t < 0.5f ? -(std::pow(2.f, 20.f * t - 10.f) * std::sin((20.f * t - 11.125f) * c)) / 2.f
                            : std::pow(2.f, -20.f * t + 10.f) * std::sin((20.f * t - 11.125f) * c) / 2.f + 1.f;
        }
        case Ease::InBack:
            return (BACK + 1.f) * t * t * t - BACK * t * t;
        case Ease::OutBack: {
            float u = t - 1.f;
            return 1.f + (BACK + 1.f) * u * u * u + BACK * u * u;
        }
        case Ease::InOutBack:
            return t < 0.5f
                       ? (std::pow(2.f * t, 2.f) * ((BACK_IN_OUT + 1.f) * 2.f * t - BACK_IN_OUT)) / 2.f
                       : (std::pow(2.f * t - 2.f, 2.f) * ((BACK_IN_OUT + 1.f) * (t * 2.f - 2.f) + BACK_IN_OUT) + 2.f) /
                             2.f;
        case Ease::InBounce:
            // The In form is the Out form mirrored in both time and value.
            return 1.f - OutBounce(1.f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half runs a whole bounce at double speed and half height: t = 0.25 gives (1 -
            // OutBounce(0.5)) / 2, about 0.117.
            return t < 0.5f ? (1.f - OutBounce(1.f - 2.f * t)) / 2.f : (1.f + OutBounce(2.f * t - 1.f)) / 2.f;
        // Custom leaves the switch, as do values outside the enumeration, and falls back to linear
        // progress.
        case Ease::Custom:
            break;
    }
    return t;
}

// Indexed by the ease's value plus one, because Custom is -1: "OutQuad" is at index 7 and has the
// value 6. Reordering entries would change what stored names mean.
constexpr std::array<std::string_view, 33> NAMES = {
    "Custom",     "Default",   "Linear",    "InSine",     "OutSine",    "InOutSine",    "InQuad",
    "OutQuad",    "InOutQuad", "InCubic",   "OutCubic",   "InOutCubic", "InQuart",      "OutQuart",
    "InOutQuart", "InQuint",   "OutQuint",  "InOutQuint", "InExpo",     "OutExpo",      "InOutExpo",
    "InCirc",     "OutCirc",   "InOutCirc", "InElastic",  "OutElastic", "InOutElastic", "InBack",
    "OutBack",    "InOutBack", "InBounce",  "OutBounce",  "InOutBounce"};

}  // namespace

// The negated comparison also catches NaN, which gives 0 instead of spreading into the tweened
// value.
float EvaluateEase(Ease ease, float t) {
    // The ends are exact so that a tween lands on its target value whatever the formula's rounding.
    if (!(t > 0.f)) return 0.f;
    if (t >= 1.f) return 1.f;
    return Formula(ease, t);
}

bool IsStandardEase(Ease ease) {
    return static_cast<int>(ease) >= static_cast<int>(Ease::Default) &&
           static_cast<int>(ease) <= static_cast<int>(Ease::InOutBounce);
}

std::string_view EaseName(Ease ease) {
    int index = static_cast<int>(ease) + 1;
    if (index < 0 || index >= static_cast<int>(NAMES.size())) return {};
    return NAMES[static_cast<size_t>(index)];
}

std::optional<Ease> ParseEase(std::string_view name) {
    for (size_t i = 0; i < NAMES.size(); ++i) {
        // Undoes the shift by one that EaseName applies.
        if (NAMES[i] == name) return static_cast<Ease>(static_cast<int>(i) - 1);
    }
    return std::nullopt;
}

std::optional<float> EvaluateEase(std::string_view name, float t) {
    auto ease = ParseEase(name);
    if (!ease) return std::nullopt;
    return EvaluateEase(*ease, t);
}

}  // namespace Engine
