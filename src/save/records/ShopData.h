/*
 * The shop's save record, built from a macro field list and held live by SaveSystemService.
 */
#pragma once

#include "save/records/IShopData.h"
#include "save/records/SaveRecord.h"

#include <string_view>
#include <tuple>

namespace ZAV::SaveSystem {

// SaveSystemService has an accessor of this name, so it writes the type fully qualified.
class ShopData final : public SaveRecord<ESaveDataTypes::Shop>, public IShopData {
    using Self = ShopData;

public:
    static constexpr std::string_view TypeName = "Shop";
    static constexpr std::string_view EntryName = "ShopData";
    static constexpr std::string_view FileStem = "_ShopDataFile";

    ZAV_SAVE_RECORD_BODY(ZAV_SHOP_FIELDS)
};

}  // namespace ZAV::SaveSystem
