#pragma once

#include "feedback/camera/CameraShakeSettings.h"

namespace Engine {
class Transform;
}

namespace ZAV::Runtime::Services::Animation {

class ICameraShakeService {
public:
    virtual ~ICameraShakeService() = default;
    // A null world target means the camera's own transform; a null UI target means the UI system's layer
    // roots. Rest positions are captured here and again at each shake's start.
    virtual void SetTargets(Engine::Transform* worldTarget, Engine::Transform* uiTarget) = 0;
    // Arbitrated by priority: a weaker request never interrupts a stronger shake.
    virtual void Shake(const CameraShakeSettings& settings) = 0;
    // A delayed request still waiting is not cancelled.
    virtual void Stop(bool resetTargets = true) = 0;
};

}  // namespace ZAV::Runtime::Services::Animation
