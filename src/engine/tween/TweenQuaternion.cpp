/*
 * Builds, combines and interpolates rotations in double precision. Products are not renormalized,
 * but AngleBetween and SlerpShortest normalize their inputs first, so either accepts quaternions
 * of any usable length. A length near zero yields the identity.
 */
#include "engine/tween/TweenQuaternion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine {

TweenQuaternion TweenQuaternion::FromEuler(double xDeg, double yDeg, double zDeg) {
    constexpr double toRad = std::numbers::pi / 180.0;
    auto axis = [&](double deg, int which) {
        // A quaternion holds half the angle: a 90 degree turn gives h = 45 degrees, so w and the
        // axis component are both about 0.707.
        double h = deg * toRad * 0.5;
        TweenQuaternion q{0.0, 0.0, 0.0, std::cos(h)};
        (which == 0 ? q.x : which == 1 ? q.y : q.z) = std::sin(h);
        return q;
    };
    // z first, then x, then y: q = qy * qx * qz.
    return axis(yDeg, 1) * axis(xDeg, 0) * axis(zDeg, 2);
}

TweenQuaternion TweenQuaternion::operator*(const TweenQuaternion& o) const {
    return TweenQuaternion{w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                           w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

TweenQuaternion TweenQuaternion::Inverse() const {
    double n = Dot(*this);
    if (n <= 0.0) return {};
    // Dividing the conjugate by the squared length also inverts non-unit input: w = 2 alone gives
    // n = 4 and w = 0.5.
    return TweenQuaternion{-x / n, -y / n, -z / n, w / n};
}

TweenQuaternion TweenQuaternion::Normalized() const {
    double n = std::sqrt(Dot(*this));
    if (n <= 1e-12) return {};
    return TweenQuaternion{x / n, y / n, z / n, w / n};
}

double TweenQuaternion::AngleBetween(const TweenQuaternion& a, const TweenQuaternion& b) {
    // The absolute value makes q and -q compare as equal; the cap stops rounding from handing acos
    // a value above 1, which would give NaN.
    double d = std::min(std::abs(a.Normalized().Dot(b.Normalized())), 1.0);
    return 2.0 * std::acos(d) * 180.0 / std::numbers::pi;
}

TweenQuaternion TweenQuaternion::SlerpShortest(const TweenQuaternion& from, const TweenQuaternion& to, double t) {
    TweenQuaternion a = from.Normalized();
    TweenQuaternion b = to.Normalized();
    double d = a.Dot(b);
    // q and -q are the same rotation; flipping one of them picks the shorter arc.
    if (d < 0.0) {
        b = TweenQuaternion{-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    d = std::min(d, 1.0);
    double theta = std::acos(d);
    double s = std::sin(theta);
    double wa, wb;
    // After the flip theta is at most 90 degrees, so a tiny sine means nearly equal rotations;
    // linear weights avoid dividing by it.
    if (s < 1e-6) {
        wa = 1.0 - t;
        wb = t;
    } else {
        wa = std::sin((1.0 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return TweenQuaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}

}  // namespace Engine
