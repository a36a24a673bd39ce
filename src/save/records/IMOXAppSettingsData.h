#pragma once

#include "save/records/SaveField.h"

namespace ZAV::SaveSystem {

// Stored fields of the settings record: X(kind, key, name, type, default).
#define ZAV_MOX_APP_SETTINGS_FIELDS(X)      \
    X(MOXAppSettings, 0, Sound, bool, true) \
    X(MOXAppSettings, 1, Music, bool, true) \
    X(MOXAppSettings, 2, Haptic, bool, true)

// The switches of the settings popup.
class IMOXAppSettingsData {
public:
    virtual ~IMOXAppSettingsData() = default;
    ZAV_MOX_APP_SETTINGS_FIELDS(ZAV_SAVE_INTERFACE_ENTRY)
};

}  // namespace ZAV::SaveSystem
