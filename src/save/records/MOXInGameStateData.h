/*
 * Holds a paused match as 17 stored fields whose members, accessors and table entries all expand
 * from one row list.
 */
#pragma once

#include "save/records/IMOXInGameStateData.h"
#include "save/records/SaveRecord.h"

#include <string_view>
#include <tuple>

namespace ZAV::SaveSystem {

class MOXInGameStateData final : public SaveRecord<ESaveDataTypes::MOXInGameState>, public IMOXInGameStateData {
    using Self = MOXInGameStateData;

public:
    static constexpr std::string_view TypeName = "MOXInGameState";
    static constexpr std::string_view EntryName = "MOXInGameStateSaveData";
    static constexpr std::string_view FileStem = "_MOXInGameStateSaveDataFile";

    // Keys must run from zero in row order; SaveStateType, key 11, has id 7 + 11 = 18.
    ZAV_SAVE_RECORD_BODY(ZAV_MOX_IN_GAME_STATE_FIELDS)
};

}  // namespace ZAV::SaveSystem
