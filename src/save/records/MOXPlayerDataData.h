#pragma once

#include "save/records/IMOXPlayerDataData.h"
#include "save/records/SaveRecord.h"

#include <string_view>
#include <tuple>

namespace ZAV::SaveSystem {

class MOXPlayerDataData final : public SaveRecord<ESaveDataTypes::MOXPlayerData>, public IMOXPlayerDataData {
    using Self = MOXPlayerDataData;

public:
    static constexpr std::string_view TypeName = "MOXPlayerData";
    static constexpr std::string_view EntryName = "MOXPlayerDataSaveData";
    static constexpr std::string_view FileStem = "_MOXPlayerDataSaveDataFile";

    ZAV_SAVE_RECORD_BODY(ZAV_MOX_PLAYER_DATA_FIELDS)
};

}  // namespace ZAV::SaveSystem
