#pragma once
// The standard easing functions. The numeric values are stored in configuration assets and templates, so
// they never change: -1 is an authored curve, 0 the library's default ease (OutQuad), then the standard set.

#include <cstdint>
#include <optional>
#include <string_view>

namespace Engine {

enum class Ease : int8_t {
    Custom = -1,
    Default = 0,
    Linear = 1,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The ease that Default stands for.
inline constexpr Ease DEFAULT_EASE = Ease::OutQuad;

// Eased progress at t in [0, 1]: 0 at t = 0 and 1 at t = 1 for every ease (Back and Elastic leave the
// range in between). t outside [0, 1] is clamped. Default evaluates as DEFAULT_EASE; Custom (which needs a
// curve) and unknown values evaluate as Linear.
float EvaluateEase(Ease ease, float t);

// The ease's name as written in assets ("OutQuad"), or "" for a value outside the enumeration.
std::string_view EaseName(Ease ease);
// Parses a name written by EaseName (case-sensitive).
std::optional<Ease> ParseEase(std::string_view name);
// Evaluates the ease of that name; nullopt when the name is unknown.
std::optional<float> EvaluateEase(std::string_view name, float t);
// True for the values that name a formula (Default and Linear to InOutBounce).
bool IsStandardEase(Ease ease);

}  // namespace Engine
