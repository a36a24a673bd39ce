#pragma once
// Short vibrations as feedback, in three strengths, unless the player switched haptics off. Static, so
// any code can call it without a container; the switch is on from program start and is loaded once from
// the settings record after the save records have loaded.

#include <cstdint>

namespace ZAV::SaveSystem {
class IMOXAppSettingsData;
}

namespace ZAV::Runtime::Services::HapticService {

enum class EHapticType : int32_t { LOW = 0, MEDIUM = 1, HIGH = 2 };

class HapticService {
public:
    HapticService() = delete;

    static bool IsHapticsEnabled() { return _hapticsEnabled; }
    static void SetHapticsEnabled(bool enabled) { _hapticsEnabled = enabled; }
    // Null record: haptics stay on, with a warning.
    static void LoadStateFromSave(const SaveSystem::IMOXAppSettingsData* appSettingsData);
    // Returns at once; nothing when switched off or when no application (and so no device) exists.
    static void PlayHaptic(EHapticType type);

private:
    static bool _hapticsEnabled;
};

}  // namespace ZAV::Runtime::Services::HapticService
