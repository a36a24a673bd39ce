#pragma once

#include <cstdint>

namespace Engine {

struct Color {
    uint8_t r = 255, g = 255, b = 255, a = 255;

    // 0xRRGGBB with a separate alpha.
    static constexpr Color Hex(uint32_t rgb, uint8_t alpha = 255) {
        return Color{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb), alpha};
    }
    constexpr Color WithAlpha(uint8_t alpha) const { return Color{r, g, b, alpha}; }
    bool operator==(const Color&) const = default;
};

struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

struct RectI {
    int x = 0, y = 0, w = 0, h = 0;
};

// One vertex of a textured or coloured triangle, in output pixels.
struct Vertex {
    float x = 0, y = 0;
    Color color;
    float u = 0, v = 0;
};

}  // namespace Engine
