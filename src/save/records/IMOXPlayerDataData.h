#pragma once

#include "save/records/SaveField.h"

#include <cstdint>

namespace ZAV::SaveSystem {

// Stored fields of the player record: X(kind, key, name, type, default).
#define ZAV_MOX_PLAYER_DATA_FIELDS(X)                                 \
    X(MOXPlayerData, 0, PlayerName, SaveString, SaveString{"Player"}) \
    X(MOXPlayerData, 1, Level, int32_t, 1)                            \
    X(MOXPlayerData, 2, Experience, int32_t, 0)                       \
    X(MOXPlayerData, 3, WinStreak, int32_t, 0)                        \
    X(MOXPlayerData, 4, Gold, int64_t, 0)                             \
    X(MOXPlayerData, 5, AvatarIndex, int32_t, 0)                      \
    X(MOXPlayerData, 6, TutorialSeen, bool, false)                    \
    X(MOXPlayerData, 7, SelectedDiceIndex, int32_t, 0)                \
    X(MOXPlayerData, 8, PurchasedDiceIndices, SaveIntList, SaveIntList{std::in_place})

// The player: profile, progression, gold and dice faces.
class IMOXPlayerDataData {
public:
    virtual ~IMOXPlayerDataData() = default;
    ZAV_MOX_PLAYER_DATA_FIELDS(ZAV_SAVE_INTERFACE_ENTRY)

    // The store orders whose gold has been added to Gold, kept in the same record so that one write
    // saves both; an id leaves once the store no longer holds its order. A stand-in player that keeps
    // no store orders holds none.
    virtual SaveStringList GetGrantedOrderIds() const { return SaveStringList{std::in_place}; }
    virtual void SetGrantedOrderIds(SaveStringList) {}
};

}  // namespace ZAV::SaveSystem
