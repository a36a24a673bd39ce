#pragma once
// The triangles of an image in a rectangle: whole, 9-sliced, or filled part-way. Rectangles are y-down
// (x, y is the top-left corner); UV rectangles are the texture region as x, y, w, h in 0..1.

#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"

namespace Engine {

enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// Where a fill starts. Horizontal: Left 0, Right 1. Vertical: Bottom 0, Top 1. Radial90: BottomLeft 0,
// TopLeft 1, TopRight 2, BottomRight 3. Radial180 and Radial360: Bottom 0, Left 1, Top 2, Right 3.
using FillOrigin = int;

class ImageGeometry {
public:
    static void AppendSimple(Mesh& mesh, const RectF& rect, const RectF& uv, Color color);
    // `border` is in the rectangle's units; borders wider than the rectangle shrink in proportion.
    // `uvBorder` is the same border as fractions of the texture region.
    static void AppendSliced(Mesh& mesh, const RectF& rect, const RectF& uv, const SpriteBorder& border,
                             const SpriteBorder& uvBorder, bool fillCenter, Color color);
    static void AppendFilled(Mesh& mesh, const RectF& rect, const RectF& uv, FillMethod method, FillOrigin origin,
                             float amount, bool clockwise, Color color);
};

}  // namespace Engine
