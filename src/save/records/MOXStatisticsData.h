/*
 * Keeps the match statistics as a record whose setters store the value, mark it dirty, then
 * announce the field's id.
 */
#pragma once

#include "save/records/IMOXStatisticsData.h"
#include "save/records/SaveRecord.h"

#include <string_view>
#include <tuple>

namespace ZAV::SaveSystem {

class MOXStatisticsData final : public SaveRecord<ESaveDataTypes::MOXStatistics>, public IMOXStatisticsData {
    using Self = MOXStatisticsData;

public:
    static constexpr std::string_view TypeName = "MOXStatistics";
    static constexpr std::string_view EntryName = "MOXStatisticsSaveData";
    static constexpr std::string_view FileStem = "_MOXStatisticsSaveDataFile";

    // A further row with key 6 would need id 33 + 6 = 39, which MOXPlayerData_GrantedOrderIds
    // already holds.
    ZAV_SAVE_RECORD_BODY(ZAV_MOX_STATISTICS_FIELDS)
};

}  // namespace ZAV::SaveSystem
