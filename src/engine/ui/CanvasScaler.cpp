/*
 * Derives a scale factor from the screen size, or returns the fixed one in the other modes.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace Engine {

float CanvasScaler::ComputeScaleFactor(float screenWidth, float screenHeight) const {
    if (_mode != ScaleMode::ScaleWithScreenSize) return _scaleFactor > 0 ? _scaleFactor : 1.f;
    // Keeps zero sizes out of the division and the logarithms.
    if (_reference.x <= 0 || _reference.y <= 0 || screenWidth <= 0 || screenHeight <= 0) return 1.f;
    float wx = screenWidth / _reference.x, hy = screenHeight / _reference.y;
    switch (_matchMode) {
        case ScreenMatchMode::Expand:
            return std::min(wx, hy);
        case ScreenMatchMode::Shrink:
            return std::max(wx, hy);
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
            float m = std::clamp(_match, 0.f, 1.f);
            // With ratios 2 and 1 and a match of 0.5 this gives 2^0.5, about 1.41, not the 1.5 of
            // a plain average.
            return std::pow(2.f, std::log2(wx) * (1.f - m) + std::log2(hy) * m);
        }
    }
}

}  // namespace Engine
