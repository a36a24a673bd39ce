#pragma once
// An axis-aligned rectangle with y up: (x, y) is the minimum corner.

#include "engine/scene/Vector2.h"

namespace Engine {

struct Rect {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;

    float XMin() const { return x; }
    float YMin() const { return y; }
    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Position() const { return {x, y}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges inclusive at the minimum, exclusive at the maximum.
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    bool operator==(const Rect&) const = default;
};

}  // namespace Engine
