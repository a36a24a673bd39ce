#pragma once
// A shake: the value jumps between random offsets around its rest value, bounded per component by the
// strength, `vibrato` offsets a second, and comes back exactly to rest at the end. With fadeOut the
// offsets shrink to nothing over the duration. Randomness (0..180) is how far each offset strays from
// simply flipping the last one: 0 gives a regular back-and-forth, 180 fully random offsets.

#include "engine/core/Random.h"
#include "engine/tween/TweenNode.h"
#include "engine/tween/TweenValueTraits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace Engine {

template <Tweenable T>
class ShakeTweenNode final : public TweenNode {
public:
    using Traits = TweenValueTraits<T>;
    static constexpr int N = Traits::N;

    ShakeTweenNode(TweenManager* owner, Random& random, std::function<T()> getter, std::function<void(const T&)> setter,
                   T strength, float vibrato, float randomness, bool fadeOut)
        : TweenNode(owner),
          _random(random),
          _getter(std::move(getter)),
          _setter(std::move(setter)),
          _vibrato(std::max(vibrato, 0.f)),
          _randomness(std::clamp(randomness, 0.f, 180.f)),
          _fadeOut(fadeOut) {
        Traits::Split(strength, _strength.data());
    }

protected:
    void Startup() override {
        if (_getter) Traits::Split(_getter(), _rest.data());
        int segments = std::max(1, static_cast<int>(std::lround(_vibrato * duration)));
        _points.assign(static_cast<size_t>(segments) + 1, {});
        double mix = _randomness / 180.0;
        for (int k = 1; k < segments; ++k) {
            double amplitude = _fadeOut ? 1.0 - static_cast<double>(k) / segments : 1.0;
            double flip = (k % 2 == 1) ? 1.0 : -1.0;
            for (int i = 0; i < N; ++i) {
                double r = static_cast<double>(_random.Range(-1.f, 1.f));
                double v = std::clamp((1.0 - mix) * flip + mix * r, -1.0, 1.0);
                _points[static_cast<size_t>(k)][static_cast<size_t>(i)] = _strength[i] * amplitude * v;
            }
        }
    }

    void Render(int cycle, double /*a*/, double b, bool /*forward*/, bool /*fire*/) override {
        std::array<double, N> out = _rest;
        if (duration > 0.0 && _points.size() > 1) {
            double local = (loopType == LoopType::Yoyo && (cycle % 2) == 1) ? duration - b : b;
            double u = std::clamp(static_cast<double>(EasedProgress(local)), 0.0, 1.0);
            int segments = static_cast<int>(_points.size()) - 1;
            double x = u * segments;
            int seg = std::min(static_cast<int>(x), segments - 1);
            double f = x - seg;
            const auto& p0 = _points[static_cast<size_t>(seg)];
            const auto& p1 = _points[static_cast<size_t>(seg) + 1];
            for (int i = 0; i < N; ++i) out[i] += p0[i] + (p1[i] - p0[i]) * f;
        }
        if (_setter) _setter(Traits::Join(out.data()));
    }

private:
    Random& _random;
    std::function<T()> _getter;
    std::function<void(const T&)> _setter;
    std::array<double, N> _strength{};
    std::array<double, N> _rest{};
    std::vector<std::array<double, N>> _points;
    double _vibrato;
    double _randomness;
    bool _fadeOut;
};

}  // namespace Engine
