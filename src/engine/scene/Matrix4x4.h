#pragma once
// A column-vector affine matrix: points transform as M * p.

#include "engine/scene/Quaternion.h"
#include "engine/scene/Vector3.h"

namespace Engine {

struct Matrix4x4 {
    // m[row][column]
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 Identity() { return {}; }
    // Translation * Rotation * Scale.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector3 MultiplyPoint(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;
    // The identity when the matrix is singular (a zero scale somewhere up the chain).
    Matrix4x4 Inverse() const;
};

}  // namespace Engine
