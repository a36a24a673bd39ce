/*
 * Holds one process-wide haptics switch and turns each permitted request into an impulse on the
 * current application's device.
 */
#include "feedback/haptics/HapticService.h"

#include "engine/core/Log.h"
#include "engine/device/Haptics.h"
#include "engine/runtime/Application.h"
#include "save/records/IMOXAppSettingsData.h"

namespace ZAV::Runtime::Services::HapticService {

bool HapticService::_hapticsEnabled = true;

void HapticService::LoadStateFromSave(const SaveSystem::IMOXAppSettingsData* appSettingsData) {
    if (!appSettingsData) {
        Engine::Log::Warning(
            "[HapticService] App settings data is not available. Haptics will stay enabled by default.");
        // Written again rather than left alone, so that an earlier switch-off does not outlive a
        // missing record.
        _hapticsEnabled = true;
        return;
    }
    _hapticsEnabled = appSettingsData->GetHaptic();
}

void HapticService::PlayHaptic(EHapticType type) {
    if (!_hapticsEnabled) return;
    Engine::Application* app = Engine::Application::Current();
    if (!app) return;
    // There is no default branch: a value outside the enum, such as one cast from a number, passes
    // through without a vibration.
    switch (type) {
        case EHapticType::LOW:
            app->GetHaptics().Impulse(Engine::HapticImpulse::Light);
            break;
        case EHapticType::MEDIUM:
            app->GetHaptics().Impulse(Engine::HapticImpulse::Medium);
            break;
        case EHapticType::HIGH:
            app->GetHaptics().Impulse(Engine::HapticImpulse::Heavy);
            break;
    }
}

}  // namespace ZAV::Runtime::Services::HapticService
