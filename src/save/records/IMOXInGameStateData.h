#pragma once

#include "save/records/SaveField.h"

#include <cstdint>

namespace ZAV::SaveSystem {

// Stored fields of the paused-match record: X(kind, key, name, type, default). Boards are one entry per
// tile in tile order, 1 open and 0 shut; Phase holds a turn-phase value; SaveStateType an ESaveStateType.
#define ZAV_MOX_IN_GAME_STATE_FIELDS(X)                                              \
    X(MOXInGameState, 0, CurrentRound, int32_t, 0)                                   \
    X(MOXInGameState, 1, Phase, int32_t, 0)                                          \
    X(MOXInGameState, 2, ActivePlayerIndex, int32_t, 0)                              \
    X(MOXInGameState, 3, FirstPlayerIndex, int32_t, 0)                               \
    X(MOXInGameState, 4, LastDiceRoll, SaveIntList, SaveIntList{std::in_place})      \
    X(MOXInGameState, 5, PlayerOpenTiles, SaveIntList, SaveIntList{std::in_place})   \
    X(MOXInGameState, 6, PlayerRoundScore, int32_t, 0)                               \
    X(MOXInGameState, 7, PlayerTotalScore, int32_t, 0)                               \
    X(MOXInGameState, 8, OpponentOpenTiles, SaveIntList, SaveIntList{std::in_place}) \
    X(MOXInGameState, 9, OpponentRoundScore, int32_t, 0)                             \
    X(MOXInGameState, 10, OpponentTotalScore, int32_t, 0)                            \
    X(MOXInGameState, 11, SaveStateType, int32_t, 0)                                 \
    X(MOXInGameState, 12, RemainingDiceValue, int32_t, 0)                            \
    X(MOXInGameState, 13, PlayerName, SaveString, SaveString{"Player"})              \
    X(MOXInGameState, 14, PlayerAvatarIndex, int32_t, 0)                             \
    X(MOXInGameState, 15, OpponentName, SaveString, SaveString{"Opponent"})          \
    X(MOXInGameState, 16, OpponentAvatarIndex, int32_t, 0)

// A match saved when the app was paused, from which the next start resumes it.
class IMOXInGameStateData {
public:
    virtual ~IMOXInGameStateData() = default;
    ZAV_MOX_IN_GAME_STATE_FIELDS(ZAV_SAVE_INTERFACE_ENTRY)
};

}  // namespace ZAV::SaveSystem
