#pragma once
// A tween of one value read and written through a getter and a setter. The start value is read when the
// tween starts (after its delay, or when its sequence reaches it), not when it is built.

#include "engine/tween/TweenNode.h"
#include "engine/tween/TweenValueTraits.h"

#include <array>
#include <functional>
#include <optional>
#include <utility>

namespace Engine {

template <Tweenable T>
class ValueTweenNode final : public TweenNode {
public:
    using Traits = TweenValueTraits<T>;
    static constexpr int N = Traits::N;

    // With `from` the start value is that value instead of the one read.
    ValueTweenNode(TweenManager* owner, std::function<T()> getter, std::function<void(const T&)> setter, T end,
                   std::optional<T> from = std::nullopt)
        : TweenNode(owner), _getter(std::move(getter)), _setter(std::move(setter)), _given(end), _from(from) {}

    // Start and end are both computed from the value read at start (an end that scales the start value,
    // a slide between two offsets from where the target stands at that moment).
    using Derive = std::function<std::pair<T, T>(const T& current)>;
    ValueTweenNode(TweenManager* owner, std::function<T()> getter, std::function<void(const T&)> setter, Derive derive)
        : TweenNode(owner), _getter(std::move(getter)), _setter(std::move(setter)), _derive(std::move(derive)) {}

protected:
    void Startup() override {
        if (_derive) {
            T current = _getter ? _getter() : T{};
            auto [from, to] = _derive(current);
            Traits::Split(from, _start.data());
            Traits::Split(to, _end.data());
            return;
        }
        std::array<double, N> given{};
        Traits::Split(_given, given.data());
        std::array<double, N> current{};
        if (_from) {
            Traits::Split(*_from, current.data());
        } else if (_getter) {
            Traits::Split(_getter(), current.data());
        }
        for (int i = 0; i < N; ++i) {
            double target = relative ? current[i] + given[i] : given[i];
            if (isFrom && !_from) {
                _start[i] = target;
                _end[i] = current[i];
            } else {
                _start[i] = current[i];
                _end[i] = target;
            }
        }
    }

    void Render(int cycle, double /*a*/, double b, bool forward, bool /*fire*/) override {
        double u = CycleProgress(cycle, b, forward);
        double k = loopType == LoopType::Incremental ? static_cast<double>(cycle) : 0.0;
        std::array<double, N> out{};
        for (int i = 0; i < N; ++i) out[i] = _start[i] + (_end[i] - _start[i]) * (u + k);
        if (_setter) _setter(Traits::Join(out.data()));
    }

private:
    std::function<T()> _getter;
    std::function<void(const T&)> _setter;
    T _given;
    std::optional<T> _from;
    Derive _derive;
    std::array<double, N> _start{};
    std::array<double, N> _end{};
};

}  // namespace Engine
