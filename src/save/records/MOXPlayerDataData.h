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

    // Stored after the fields above, and only while it holds an id, so that a record without one keeps
    // the shared layout byte for byte.
    SaveStringList GrantedOrderIds = SaveStringList{std::in_place};
    SaveStringList GetGrantedOrderIds() const override { return ReadStored(GrantedOrderIds, "GrantedOrderIds"); }
    void SetGrantedOrderIds(SaveStringList value) override {
        WriteStored(GrantedOrderIds, std::move(value), ESaveDataFields::MOXPlayerData_GrantedOrderIds);
    }
    static constexpr auto ExtensionFields() {
        return std::tuple{SaveField<Self, SaveStringList>{9, "GrantedOrderIds", &Self::GrantedOrderIds}};
    }
};

}  // namespace ZAV::SaveSystem
