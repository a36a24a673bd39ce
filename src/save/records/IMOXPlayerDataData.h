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
};

}  // namespace ZAV::SaveSystem
