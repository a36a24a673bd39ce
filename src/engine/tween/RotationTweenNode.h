#pragma once
// A rotation tween: from the orientation read at start to the end orientation along the shortest arc, so
// a full turn (360 degrees) ends where it began. Relative: the end is the start turned by the given
// rotation. Incremental cycles keep turning by the same rotation.

#include "engine/tween/TweenNode.h"
#include "engine/tween/TweenQuaternion.h"
#include "engine/tween/TweenValueTraits.h"

#include <functional>

namespace Engine {

template <TweenVector4 Q>
class RotationTweenNode final : public TweenNode {
public:
    RotationTweenNode(TweenManager* owner, std::function<Q()> getter, std::function<void(const Q&)> setter,
                      TweenQuaternion end)
        : TweenNode(owner), _getter(std::move(getter)), _setter(std::move(setter)), _given(end.Normalized()) {}

    // The end orientation is computed from the one read at start (a turn of the start's euler angles).
    using Derive = std::function<TweenQuaternion(const TweenQuaternion& current)>;
    RotationTweenNode(TweenManager* owner, std::function<Q()> getter, std::function<void(const Q&)> setter,
                      Derive derive)
        : TweenNode(owner), _getter(std::move(getter)), _setter(std::move(setter)), _derive(std::move(derive)) {}

protected:
    void Startup() override {
        TweenQuaternion current = _getter ? Read(_getter()) : TweenQuaternion{};
        TweenQuaternion target = _derive    ? _derive(current).Normalized()
                                 : relative ? (current * _given).Normalized()
                                            : _given;
        if (isFrom) {
            _start = target;
            _end = current;
        } else {
            _start = current;
            _end = target;
        }
        _step = (_end * _start.Inverse()).Normalized();
    }

    void Render(int cycle, double /*a*/, double b, bool forward, bool /*fire*/) override {
        double u = CycleProgress(cycle, b, forward);
        TweenQuaternion q = TweenQuaternion::SlerpShortest(_start, _end, u);
        if (loopType == LoopType::Incremental) {
            for (int i = 0; i < cycle; ++i) q = (_step * q).Normalized();
        }
        if (_setter) {
            Q out{};
            out.x = static_cast<float>(q.x);
            out.y = static_cast<float>(q.y);
            out.z = static_cast<float>(q.z);
            out.w = static_cast<float>(q.w);
            _setter(out);
        }
    }

private:
    static TweenQuaternion Read(const Q& q) { return TweenQuaternion{q.x, q.y, q.z, q.w}.Normalized(); }

    std::function<Q()> _getter;
    std::function<void(const Q&)> _setter;
    TweenQuaternion _given;
    Derive _derive;
    TweenQuaternion _start;
    TweenQuaternion _end;
    TweenQuaternion _step;
};

}  // namespace Engine
