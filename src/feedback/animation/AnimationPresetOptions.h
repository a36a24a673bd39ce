#pragma once
// The settings of one preset, stored with every sequencer step. Stored values are never trusted as they
// are: Sanitize clamps or replaces whatever would break a tween.

#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/scene/Vector3.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTypes.h"
#include "feedback/animation/AnimationPresetType.h"

#include <cstdint>
#include <optional>

namespace ZAV::Runtime::Services::Animation {

struct AnimationPresetOptions {
    // Ease
    AnimationEaseType EaseType = AnimationEaseType::Default;
    Engine::Ease CustomEase = Engine::Ease::Default;
    // Progress over time 0..1; none when missing.
    std::optional<Engine::AnimationCurve> CustomCurve;
    // Alpha
    float InitialAlpha = 0.f;
    float TargetAlpha = 0.f;
    // Scale
    bool SetInitialScale = true;
    Engine::Vector3 InitialScale;
    Engine::Vector3 TargetScale;
    // Rotation (degrees)
    Engine::Vector3 RotateByEuler;
    // Path move
    Engine::Ref<Engine::Transform> PathTargetTransform;
    Engine::Vector3 PathTargetPosition;
    // Orbit / spiral
    Engine::Ref<Engine::Transform> OrbitCenterTransform;
    Engine::Vector3 OrbitCenterOffset;
    float OrbitRadius = 0.f;
    // Position
    bool UseCustomSlidePositions = false;
    Engine::Vector3 RelativeStartPosition;
    Engine::Vector3 RelativeFinishPosition;
    // Tweaking
    float Intensity = 0.f;
    // Punch
    bool PunchScaleStartsDown = false;
    int32_t PunchVibrato = 0;
    // Looping
    bool Loop = false;
    int32_t LoopCount = 0;  // -1: forever
    Engine::LoopType LoopType = Engine::LoopType::Restart;

    // A new object with the authored defaults (a plain construction starts zeroed instead).
    static AnimationPresetOptions Default();
    // A new, safe copy of `source`; `source` is not changed.
    static AnimationPresetOptions Sanitize(const AnimationPresetOptions& source);
};

}  // namespace ZAV::Runtime::Services::Animation
