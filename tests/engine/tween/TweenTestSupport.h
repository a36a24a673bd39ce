#pragma once
// A manager stepped by hand at 64 frames a second (a step that floats represent exactly), and a few
// plain values to tween.

#include "engine/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Engine::TweenTesting {

struct Vec3 {
    float x = 0.f, y = 0.f, z = 0.f;
};

struct Quat {
    float x = 0.f, y = 0.f, z = 0.f, w = 1.f;
};

// A property with its own getter and setter, counting writes.
struct Prop {
    float value = 0.f;
    int writes = 0;
    std::function<float()> Get() {
        return [this] { return value; };
    }
    std::function<void(const float&)> Set() {
        return [this](const float& v) {
            value = v;
            ++writes;
        };
    }
};

class TweenFixture : public ::testing::Test {
protected:
    static constexpr float DT = 1.f / 64.f;
    void Step(float seconds) {
        long frames = std::lround(seconds / DT);
        for (long i = 0; i < frames; ++i) tweens.Update(DT, DT);
    }
    Tween Linear(Prop& p, float end, float duration) {
        return tweens.To<float>(p.Get(), p.Set(), end, duration).SetEase(Ease::Linear);
    }
    TweenManager tweens;
};

}  // namespace Engine::TweenTesting
