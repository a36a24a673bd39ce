/*
 * Implements the rotation and affine matrix arithmetic used for placing objects. Rotations are
 * built from axis and angle, combined by quaternion product, and turned into matrices by TRS,
 * which EulerAngles also uses to read angles back. Products act right to left, so the right-hand
 * operand applies first. Public angles are in degrees and converted to radians only around the
 * trigonometric calls. Degenerate inputs to the inverses and to Normalized yield the identity
 * instead of dividing by nearly zero.
 */
#include "engine/scene/Matrix4x4.h"
#include "engine/scene/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine {

namespace {
constexpr float DEG = std::numbers::pi_v<float> / 180.f;
constexpr float RAD = 180.f / std::numbers::pi_v<float>;

// Maps an angle into [0, 360): -90 becomes 270. Values within 1e-4 of a full turn snap to 0, so
// rounding noise such as -0.00001 doesn't show up as almost 360.
float WrapDegrees(float d) {
    d = std::fmod(d, 360.f);
    if (d < 0.f) d += 360.f;
    if (d >= 360.f - 1e-4f) d = 0.f;
    return d;
}
}  // namespace

// A quaternion stores the half angle: 90 degrees about (0, 1, 0) gives about (0, 0.707, 0, 0.707).
Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.Normalized();
    float half = degrees * DEG * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    return AngleAxis(yDegrees, Vector3::Up()) * AngleAxis(xDegrees, Vector3::Right()) *
           AngleAxis(zDegrees, Vector3::Forward());
}

Quaternion Quaternion::operator*(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Expands q * v * q⁻¹ into two cross products. This holds for unit quaternions only; other lengths
// distort the result.
Vector3 Quaternion::operator*(Vector3 v) const {
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.f;
    return v + t * w + Vector3::Cross(u, t);
}

// Dividing by the squared length makes this a true inverse for non-unit quaternions too.
Quaternion Quaternion::Inverse() const {
    float n = Dot(*this, *this);
    if (n < 1e-12f) return Identity();
    return {-x / n, -y / n, -z / n, w / n};
}

Quaternion Quaternion::Normalized() const {
    float n = std::sqrt(Dot(*this, *this));
    if (n < 1e-12f) return Identity();
    return {x / n, y / n, z / n, w / n};
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    float cosTheta = Dot(a, b);
    // q and -q are the same rotation, so flipping one end changes only the path taken.
    if (cosTheta < 0.f) {  // the shorter way round
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    // Nearly equal rotations make sinTheta too small to divide by; a normalised straight blend is
    // close enough there.
    if (cosTheta > 0.9995f) {
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
            .Normalized();
    }
    float theta = std::acos(cosTheta);
    float sinTheta = std::sin(theta);
    float wa = std::sin((1.f - t) * theta) / sinTheta;
    float wb = std::sin(t * theta) / sinTheta;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The absolute value treats q and -q as equal, and the cap keeps rounding from pushing acos
    // out of its domain.
    float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.f);
    // acos is very steep near 1, so differences under roughly 0.16 degrees are reported as exactly
    // 0.
    return d > 1.f - 1e-6f ? 0.f : 2.f * std::acos(d) * RAD;
}

Vector3 Quaternion::EulerAngles() const {
    // Inverse of Euler(): R = Ry * Rx * Rz, read from the rotation matrix.
    Matrix4x4 r = Matrix4x4::TRS(Vector3::Zero(), Normalized(), Vector3::One());
    float sinX = std::clamp(-r.m[1][2], -1.f, 1.f);
    float ex = std::asin(sinX) * RAD;
    float ey, ez;
    if (std::fabs(sinX) > 0.99999f) {  // gimbal lock: fold z into y
        // With x at 90 degrees only y - z can be recovered, so Euler(90, 50, 20) reads back as
        // (90, 30, 0): other angles, same rotation.
        ey = std::atan2(-r.m[2][0], r.m[0][0]) * RAD;
        ez = 0.f;
    } else {
        ey = std::atan2(r.m[0][2], r.m[2][2]) * RAD;
        ez = std::atan2(r.m[1][0], r.m[1][1]) * RAD;
    }
    return {WrapDegrees(ex), WrapDegrees(ey), WrapDegrees(ez)};
}

// Each column is the rotated image of one scaled axis; the bottom row keeps its identity default.
Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    Matrix4x4 r;
    Vector3 cx = rotation * Vector3{scale.x, 0, 0};
    Vector3 cy = rotation * Vector3{0, scale.y, 0};
    Vector3 cz = rotation * Vector3{0, 0, scale.z};
    r.m[0][0] = cx.x, r.m[1][0] = cx.y, r.m[2][0] = cx.z;
    r.m[0][1] = cy.x, r.m[1][1] = cy.y, r.m[2][1] = cy.z;
    r.m[0][2] = cz.x, r.m[1][2] = cz.y, r.m[2][2] = cz.z;
    r.m[0][3] = position.x, r.m[1][3] = position.y, r.m[2][3] = position.z;
    return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0.f;
            for (int k = 0; k < 4; ++k) s += m[i][k] * o.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

// Leaves out the translation column, as suits directions and offsets.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Matrix4x4 Matrix4x4::Inverse() const {
    // Affine: invert the 3x3 block, then the translation.
    const auto& a = m;
    float det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    // The limit is on the determinant, so a uniform scale below about 0.0001 already counts as
    // singular.
    if (std::fabs(det) < 1e-12f) return Identity();
    float inv = 1.f / det;
    Matrix4x4 r;
    r.m[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) * inv;
    r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * inv;
    r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * inv;
    r.m[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) * inv;
    r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * inv;
    r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * inv;
    r.m[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) * inv;
    r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * inv;
    r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * inv;
    Vector3 t{a[0][3], a[1][3], a[2][3]};
    // Undoing p' = A * p + t gives p = A⁻¹ * p' - A⁻¹ * t. With scale 2 and translation 4 on x,
    // the inverse has scale 0.5 and translation -2.
    Vector3 it = r.MultiplyVector(t);
    r.m[0][3] = -it.x, r.m[1][3] = -it.y, r.m[2][3] = -it.z;
    return r;
}

}  // namespace Engine
