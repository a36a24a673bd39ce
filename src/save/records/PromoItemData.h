#pragma once

#include "save/records/SaveField.h"
#include "save/records/SaveRecord.h"

#include <cstdint>
#include <tuple>

namespace ZAV::SaveSystem {

// Stored fields of one promotion claim: X(key, name, type, default).
#define ZAV_PROMO_ITEM_FIELDS(X)                     \
    X(0, PromoId, SaveString, SaveString{""})        \
    X(1, LastClaimedUTC, SaveString, SaveString{""}) \
    X(2, ClaimCount, int32_t, 0)

// One promotion claimed at least once. A plain value with a stored form of its own, not a record.
struct PromoItemData {
    using Self = PromoItemData;
    ZAV_PROMO_ITEM_FIELDS(ZAV_SAVE_ITEM_MEMBER_ENTRY)

    static constexpr auto Fields() { return std::tuple{ZAV_PROMO_ITEM_FIELDS(ZAV_SAVE_ITEM_TABLE_ENTRY)}; }
    bool operator==(const PromoItemData&) const = default;
};

using SavePromoList = std::optional<std::vector<PromoItemData>>;

}  // namespace ZAV::SaveSystem
