#pragma once
// A punch: the value swings from its rest value along the strength vector and back, `vibrato` times a
// second, the swing falling off to nothing over the duration so that it ends exactly at rest. Elasticity
// (0..1) is how far the backward swings go past the rest value, relative to the forward ones.

#include "engine/tween/TweenNode.h"
#include "engine/tween/TweenValueTraits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>

namespace Engine {

template <Tweenable T>
class PunchTweenNode final : public TweenNode {
public:
    using Traits = TweenValueTraits<T>;
    static constexpr int N = Traits::N;

    PunchTweenNode(TweenManager* owner, std::function<T()> getter, std::function<void(const T&)> setter, T strength,
                   float vibrato, float elasticity)
        : TweenNode(owner),
          _getter(std::move(getter)),
          _setter(std::move(setter)),
          _vibrato(std::max(vibrato, 0.f)),
          _elasticity(std::clamp(elasticity, 0.f, 1.f)) {
        Traits::Split(strength, _strength.data());
    }

protected:
    void Startup() override {
        if (_getter) Traits::Split(_getter(), _rest.data());
    }

    void Render(int cycle, double /*a*/, double b, bool /*forward*/, bool /*fire*/) override {
        double wave = 0.0;
        if (duration > 0.0) {
            double local = (loopType == LoopType::Yoyo && (cycle % 2) == 1) ? duration - b : b;
            double u = std::clamp(static_cast<double>(EasedProgress(local)), 0.0, 1.0);
            double swing = std::sin(2.0 * std::numbers::pi * _vibrato * u * duration);
            if (swing < 0.0) swing *= _elasticity;
            wave = swing * (1.0 - u);
        }
        std::array<double, N> out{};
        for (int i = 0; i < N; ++i) out[i] = _rest[i] + _strength[i] * wave;
        if (_setter) _setter(Traits::Join(out.data()));
    }

private:
    std::function<T()> _getter;
    std::function<void(const T&)> _setter;
    std::array<double, N> _strength{};
    std::array<double, N> _rest{};
    double _vibrato;
    double _elasticity;
};

}  // namespace Engine
