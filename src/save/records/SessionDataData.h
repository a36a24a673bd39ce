/*
 * The session record: its fields come from a macro list, and SaveSystemService keeps one live
 * instance that loads fill and saves encode.
 */
#pragma once

#include "save/records/ISessionDataData.h"
#include "save/records/SaveRecord.h"

#include <string_view>
#include <tuple>

namespace ZAV::SaveSystem {

class SessionDataData final : public SaveRecord<ESaveDataTypes::SessionData>, public ISessionDataData {
    using Self = SessionDataData;

public:
    static constexpr std::string_view TypeName = "SessionData";
    static constexpr std::string_view EntryName = "SessionSaveData";
    // SaveSystemService creates, reads and writes the file by this stem; changing it leaves
    // existing saves unread.
    static constexpr std::string_view FileStem = "_SessionSaveDataFile";

    ZAV_SAVE_RECORD_BODY(ZAV_SESSION_DATA_FIELDS)
};

}  // namespace ZAV::SaveSystem
