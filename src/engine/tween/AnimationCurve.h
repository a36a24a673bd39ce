#pragma once
// An authored curve: keyframes with in and out tangents, evaluated piecewise as cubic Hermite segments.
// Before the first key the curve holds the first value, after the last key the last value. An infinite
// tangent on either side of a segment makes it a step (the segment holds its left value).

#include <cstddef>
#include <vector>

namespace Engine {

struct Keyframe {
    float time = 0.f;
    float value = 0.f;
    float inTangent = 0.f;
    float outTangent = 0.f;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are sorted by time; keys with equal times keep their given order.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line through (t0, v0) and (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // An S-curve from (t0, v0) to (t1, v1) with flat ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    // 0 for a curve without keys.
    float Evaluate(float time) const;

    const std::vector<Keyframe>& Keys() const { return _keys; }
    size_t Length() const { return _keys.size(); }
    void AddKey(Keyframe key);

private:
    std::vector<Keyframe> _keys;
};

}  // namespace Engine
