#pragma once
// An authored list of text-mesh steps kept as data; the sequencer component carries its own richer list.

#include "engine/scene/Vector3.h"
#include "engine/tween/AnimationCurve.h"

#include <vector>

namespace ZAV::Runtime::Services::Animation {

struct GlyphMeshSequence {
    enum class StepType { Move = 0, Rotate = 1, Scale = 2 };
    struct Step {
        StepType Type = StepType::Move;
        Engine::Vector3 Value;
        float Duration = 0.5f;
        float Delay = 0.f;
        Engine::AnimationCurve Curve = Engine::AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
    };
    // True: each step starts after the previous step's duration and delay; false: all from 0.
    bool Sequential = true;
    std::vector<Step> Steps;
};

}  // namespace ZAV::Runtime::Services::Animation
