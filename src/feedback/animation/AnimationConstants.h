#pragma once

namespace ZAV::Runtime::Services::Animation {

struct AnimationConstants {
    // First argument of every formatted warning of the preset library.
    static constexpr const char* LogPrefix = "[AnimationPresetLibrary]";
    // The shake frequency of the shake presets.
    static constexpr int DefaultVibrato = 10;
    static constexpr float DefaultRandomness = 90.f;
    static constexpr float DefaultElasticity = 1.f;
    static constexpr float ShapeSelectionAnimationDuration = 0.2f;
};

}  // namespace ZAV::Runtime::Services::Animation
