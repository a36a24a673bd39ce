#pragma once

#include "save/records/PromoItemData.h"
#include "save/records/SaveField.h"

namespace ZAV::SaveSystem {

// Stored fields of the shop's record: X(kind, key, name, type, default).
#define ZAV_SHOP_FIELDS(X) X(Shop, 0, PromoItems, SavePromoList, SavePromoList{std::in_place})

// The shop's promotional claims.
class IShopData {
public:
    virtual ~IShopData() = default;
    ZAV_SHOP_FIELDS(ZAV_SAVE_INTERFACE_ENTRY)
};

}  // namespace ZAV::SaveSystem
