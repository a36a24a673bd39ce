#pragma once

#include "save/records/ESaveDataTypes.h"

#include <cstdint>

namespace ZAV::SaveSystem {

// Every stored field of every record, numbered across records: a record's first value plus the field's key.
enum class ESaveDataFields : int32_t {
    Shop_PromoItems = 0,

    SessionData_WonLastSession = 1,
    SessionData_LastSessionScore = 2,
    SessionData_LastSessionOpponentScore = 3,

    MOXAppSettings_Sound = 4,
    MOXAppSettings_Music = 5,
    MOXAppSettings_Haptic = 6,

    MOXInGameState_CurrentRound = 7,
    MOXInGameState_Phase = 8,
    MOXInGameState_ActivePlayerIndex = 9,
    MOXInGameState_FirstPlayerIndex = 10,
    MOXInGameState_LastDiceRoll = 11,
    MOXInGameState_PlayerOpenTiles = 12,
    MOXInGameState_PlayerRoundScore = 13,
    MOXInGameState_PlayerTotalScore = 14,
    MOXInGameState_OpponentOpenTiles = 15,
    MOXInGameState_OpponentRoundScore = 16,
    MOXInGameState_OpponentTotalScore = 17,
    MOXInGameState_SaveStateType = 18,
    MOXInGameState_RemainingDiceValue = 19,
    MOXInGameState_PlayerName = 20,
    MOXInGameState_PlayerAvatarIndex = 21,
    MOXInGameState_OpponentName = 22,
    MOXInGameState_OpponentAvatarIndex = 23,

    MOXPlayerData_PlayerName = 24,
    MOXPlayerData_Level = 25,
    MOXPlayerData_Experience = 26,
    MOXPlayerData_WinStreak = 27,
    MOXPlayerData_Gold = 28,
    MOXPlayerData_AvatarIndex = 29,
    MOXPlayerData_TutorialSeen = 30,
    MOXPlayerData_SelectedDiceIndex = 31,
    MOXPlayerData_PurchasedDiceIndices = 32,

    MOXStatistics_Highscore = 33,
    MOXStatistics_TotalGamesPlayed = 34,
    MOXStatistics_TotalGamesWon = 35,
    MOXStatistics_TotalRoundsPlayed = 36,
    MOXStatistics_BestRoundScore = 37,
    MOXStatistics_TotalZenrunCount = 38,

    // Fields this game keeps beyond the shared record layout, numbered after every field of it and
    // stored after their record's fields (see SaveRecordTools.h).
    MOXPlayerData_GrantedOrderIds = 39,
};

// The value of a record's key-0 field; the field tables check their ids against it at compile time.
constexpr int32_t FirstFieldValue(ESaveDataTypes kind) {
    switch (kind) {
        case ESaveDataTypes::Shop:
            return 0;
        case ESaveDataTypes::SessionData:
            return 1;
        case ESaveDataTypes::MOXAppSettings:
            return 4;
        case ESaveDataTypes::MOXInGameState:
            return 7;
        case ESaveDataTypes::MOXPlayerData:
            return 24;
        case ESaveDataTypes::MOXStatistics:
            return 33;
    }
    return -1;
}

}  // namespace ZAV::SaveSystem
