#pragma once
// A 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty.

namespace Engine {

struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    void Apply(float x, float y, float& outX, float& outY) const {
        outX = a * x + c * y + tx;
        outY = b * x + d * y + ty;
    }
};

}  // namespace Engine
