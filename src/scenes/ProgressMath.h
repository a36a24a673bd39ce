#pragma once
// Progress values are compared approximately so that repeated reports of one value raise nothing.

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZAV::Runtime::Services::ProgressMath {

inline float Clamp01(float value) {
    return std::clamp(value, 0.f, 1.f);
}

inline bool Approximately(float a, float b) {
    return std::fabs(b - a) <
           std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8.f);
}

}  // namespace ZAV::Runtime::Services::ProgressMath
