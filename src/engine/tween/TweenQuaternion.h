#pragma once
// The little quaternion arithmetic rotation tweens need. Rotations are unit quaternions (x, y, z, w);
// euler angles are degrees applied in the order z, then x, then y (the scene's convention).

namespace Engine {

struct TweenQuaternion {
    double x = 0.0, y = 0.0, z = 0.0, w = 1.0;

    static TweenQuaternion FromEuler(double xDeg, double yDeg, double zDeg);
    TweenQuaternion operator*(const TweenQuaternion& o) const;
    TweenQuaternion Inverse() const;
    TweenQuaternion Normalized() const;
    double Dot(const TweenQuaternion& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
    // The angle in degrees between two rotations (0..180).
    static double AngleBetween(const TweenQuaternion& a, const TweenQuaternion& b);
    // Interpolates along the shorter of the two arcs; t outside [0, 1] extrapolates along the same arc.
    static TweenQuaternion SlerpShortest(const TweenQuaternion& a, const TweenQuaternion& b, double t);
};

}  // namespace Engine
