#pragma once

#include "engine/scene/Vector3.h"

namespace ZAV::Runtime::Services::Animation {

// One shake request. Strength is in world units along the camera's right (x) and up (y); z stands for
// both axes when x and y are (almost) zero.
struct CameraShakeSettings {
    float Duration = 0.f;
    float Delay = 0.f;
    Engine::Vector3 Strength;
    int Frequency = 12;
    float WorldStrengthMultiplier = 1.f;
    float UiStrengthMultiplier = 1.f;
    int Priority = 0;

    CameraShakeSettings() = default;
    CameraShakeSettings(float duration, Engine::Vector3 strength, int frequency = 12,
                        float worldStrengthMultiplier = 1.f, float uiStrengthMultiplier = 1.f, float delay = 0.f,
                        int priority = 0)
        : Duration(duration),
          Delay(delay),
          Strength(strength),
          Frequency(frequency),
          WorldStrengthMultiplier(worldStrengthMultiplier),
          UiStrengthMultiplier(uiStrengthMultiplier),
          Priority(priority) {}

    static CameraShakeSettings Uniform(float duration, float strength, int frequency = 12,
                                       float worldStrengthMultiplier = 1.f, float uiStrengthMultiplier = 1.f,
                                       float delay = 0.f, int priority = 0) {
        return {duration, {strength, strength, 0.f}, frequency, worldStrengthMultiplier, uiStrengthMultiplier, delay,
                priority};
    }
};

}  // namespace ZAV::Runtime::Services::Animation
