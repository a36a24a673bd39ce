#pragma once

#include "engine/tween/Ease.h"

namespace ZAV::Runtime::Services {

// The scale punch an overlay or popup plays when it is shown with animation and prefers no sequencer.
struct PunchSettings {
    float duration = 0.25f;
    float strength = 0.025f;
    int vibrato = 10;
    Engine::Ease easeBetweenShakes = Engine::Ease::OutQuad;
};

}  // namespace ZAV::Runtime::Services
