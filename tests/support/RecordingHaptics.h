#pragma once
// Stands in for the device's haptics: keeps every impulse in order instead of vibrating.
//   app.SetHaptics(std::make_unique<TestSupport::RecordingHaptics>());

#include "engine/device/Haptics.h"

#include <vector>

namespace TestSupport {

class RecordingHaptics final : public Engine::IHaptics {
public:
    void Impulse(Engine::HapticImpulse impulse) override { impulses.push_back(impulse); }
    std::vector<Engine::HapticImpulse> impulses;
};

}  // namespace TestSupport
