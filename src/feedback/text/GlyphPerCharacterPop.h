#pragma once
// Makes a label appear character by character: all visible characters collapse to points, then each in
// turn grows from nothing while turning from a start rotation to its resting orientation, and lands with
// a short vertical squish.

#include "engine/render/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Vector3.h"
#include "engine/tween/AnimationCurve.h"

#include <optional>
#include <vector>

namespace Engine {
class Text;
struct Quaternion;
}  // namespace Engine

namespace ZAV::Runtime::Services::Animation {

class GlyphPerCharacterPop : public Engine::Component {
public:
    struct Settings {
        float Duration = 0.5f;
        float StartDelay = 0.f;
        float Stagger = 0.04f;
        std::optional<Engine::AnimationCurve> Ease = Engine::AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
        Engine::Vector3 StartEuler{0.f, 0.f, 180.f};
        Engine::Vector3 TargetEulerOffset;
        float SquishAmount = 0.12f;
        float SquishDuration = 0.12f;
    };

    Engine::Ref<Engine::Text> _text;
    float _startDelay = 0.f;
    float _duration = 0.5f;
    float _stagger = 0.04f;
    std::optional<Engine::AnimationCurve> _ease = Engine::AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
    Engine::Vector3 _startEuler{0.f, 0.f, 180.f};
    Engine::Vector3 _targetEulerOffset;
    float _squishAmount = 0.12f;
    float _squishDuration = 0.12f;

    // Characters already popping finish their own animation when a new play starts.
    void Play();
    // Keeps its own value for a field the settings leave out of range.
    void ApplySettings(const Settings& settings);
    Settings CaptureSettings() const;

    bool IsStaggering() const { return _isStaggering; }

protected:
    void Awake() override;

private:
    Engine::Task<> StaggerAsync(Engine::CancellationToken token);
    Engine::Task<> PopCharacterAsync(int characterIndex, Engine::CancellationToken token);
    void Pose(int mesh, int first, Engine::Vector3 centre, const Engine::Quaternion& rotation, Engine::Vector3 scale);

    std::vector<std::vector<Engine::Vertex>> _originalVerts;
    Engine::RoutineHandle _running;
    bool _isStaggering = false;
};

}  // namespace ZAV::Runtime::Services::Animation
