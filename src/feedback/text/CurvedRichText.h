#pragma once
// Bends a whole label vertically along a curve, or along a sine ramp (down at the left edge, up at the
// right). Re-bends whenever its label is laid out again, and once more on the next frame after each bend
// so that a rebuild later in the frame does not undo it.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/AnimationCurve.h"

namespace Engine {
class Text;
}

namespace ZAV::Runtime::Services::Animation {

class CurvedRichText : public Engine::Component {
public:
    enum class DeformMode { Curve = 0, SineArc = 1 };

    Engine::Ref<Engine::Text> _text;
    Engine::AnimationCurve _curve = Engine::AnimationCurve::Linear(-1.f, 0.f, 1.f, 0.f);
    float _curveScale = 10.f;
    float _curveOffset = 0.f;
    DeformMode _mode = DeformMode::Curve;
    float _arcHeight = 25.f;
    bool _deferApplyToEndOfFrame = true;

    void ApplyCurve();
    void ApplyNow();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Task<> ReapplyNextFrameAsync(Engine::CancellationToken token);
    void TakeOwnLabel();
    void CancelPendingApply();

    Engine::RoutineHandle _applyRoutine;
    bool _hasPendingApply = false;
    Engine::Subscription _subscription;
    bool _subscribed = false;
    bool _isApplying = false;
};

}  // namespace ZAV::Runtime::Services::Animation
