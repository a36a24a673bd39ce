/*
 * Expands the settings rows into members, accessors and a field table, joining the settings
 * interface to the shared record behaviour.
 */
#pragma once

#include "save/records/IMOXAppSettingsData.h"
#include "save/records/SaveRecord.h"

#include <string_view>
#include <tuple>

namespace ZAV::SaveSystem {

class MOXAppSettingsData final : public SaveRecord<ESaveDataTypes::MOXAppSettings>, public IMOXAppSettingsData {
    using Self = MOXAppSettingsData;

public:
    static constexpr std::string_view TypeName = "MOXAppSettings";
    static constexpr std::string_view EntryName = "MOXAppSettingsSaveData";
    static constexpr std::string_view FileStem = "_MOXAppSettingsSaveDataFile";

    // Until IsLoaded is set, GetSound answers false even though the member itself starts as true.
    ZAV_SAVE_RECORD_BODY(ZAV_MOX_APP_SETTINGS_FIELDS)
};

}  // namespace ZAV::SaveSystem
