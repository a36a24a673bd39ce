/*
 * Holds the authored data of a text animation and the entry points that play it. Both entry points
 * prepare the labels first and then pass through ScheduleStep, where the unified settings and the
 * time scale replace or stretch a step's own timing.
 */
#pragma once
// Schedules an authored sequence of steps on a GlyphMeshAnimator, one after another (each step starting
// when the previous step's last character has finished) or all together, with squash-and-stretch steps
// built from scale tracks.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Vector3.h"
#include "engine/tween/AnimationCurve.h"

#include <optional>
#include <string>
#include <vector>

namespace ZAV::Runtime::Services::Animation {

class CurvedRichText;
class GlyphMeshAnimator;

class GlyphMeshAnimationSequencer : public Engine::Component {
public:
    enum class TrackType {
        Move = 0,
        LocalMove = 1,
        Rotate = 2,
        Scale = 3,
        RotateFromToInitial = 4,
        VerticalSquash = 5,
        HorizontalSquash = 6
    };

    struct Step {
        TrackType Type = TrackType::Move;
        // The end value for moves, rotations and scales, but the starting angle for
        // RotateFromToInitial. Squash steps do not read it.
        Engine::Vector3 Value;
        // The start value. Scale steps use it as it stands, so zero means growing from nothing.
        Engine::Vector3 From;
        float Squash = 0.8f;
        float Stretch = 1.2f;
        bool UseAspectCurveForSquash = false;
        // The default is a constant 1, which leaves the glyph undeformed. With no curve set,
        // Stretch serves a vertical squash and Squash a horizontal one, at both ends.
        std::optional<Engine::AnimationCurve> AspectCurve = Engine::AnimationCurve::Linear(0.f, 1.f, 1.f, 1.f);
        bool SnapFromAtStart = false;
        bool Enabled = true;
        float Duration = 0.5f;
        float Delay = 0.f;
        float PerCharacterDelay = 0.f;
        // Without a curve, progress is linear.
        std::optional<Engine::AnimationCurve> Curve = Engine::AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
    };

    struct Sequence {
        std::string Name = "Sequence";
        bool Sequential = true;
        std::vector<Step> Steps;
    };

    Engine::Ref<GlyphMeshAnimator> _animator;
    bool _playOnEnable = false;
    bool _refreshAnimatorBeforePlay = true;
    bool _unifiedDuration = false;
    // Multiplies durations and per-character delays, the unified ones included.
    float _timeScale = 1.f;
    float _globalDuration = 0.5f;
    bool _unifiedPerCharacterDelay = false;
    float _globalPerCharacterDelay = 0.f;
    bool _applyCurvesBeforePlay = true;
    // Left empty, it is filled on first use from the animator's object and its children.
    std::vector<Engine::Ref<CurvedRichText>> _curvedTexts;
    Sequence _sequence;

    void PlaySequence();
    // Its own Delay is not applied.
    void PlayStep(int stepIndex);

    static float SafeAspect(const std::optional<Engine::AnimationCurve>& curve, float time, float fallback);
    static Engine::Vector3 SquashScale(float squash, float stretch, bool vertical);

protected:
    void OnEnable() override;

private:
    void Prepare();
    void ScheduleSequence();
    void ScheduleStep(const Step& step, std::optional<float> durationOverride,
                      std::optional<float> perCharDelayOverride, float startDelay);
    Engine::Vector3 SquashScaleForStep(const Step& step, bool vertical, bool isFrom) const;
    float StepDuration(const Step& step) const;
    float StepPerCharDelay(const Step& step) const;
};

}  // namespace ZAV::Runtime::Services::Animation
