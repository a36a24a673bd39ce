#pragma once

#include "save/records/SaveField.h"

#include <cstdint>

namespace ZAV::SaveSystem {

// Stored fields of the statistics record: X(kind, key, name, type, default).
#define ZAV_MOX_STATISTICS_FIELDS(X)                   \
    X(MOXStatistics, 0, Highscore, int32_t, 0)         \
    X(MOXStatistics, 1, TotalGamesPlayed, int32_t, 0)  \
    X(MOXStatistics, 2, TotalGamesWon, int32_t, 0)     \
    X(MOXStatistics, 3, TotalRoundsPlayed, int32_t, 0) \
    X(MOXStatistics, 4, BestRoundScore, int32_t, 0)    \
    X(MOXStatistics, 5, TotalZenrunCount, int32_t, 0)

// Match statistics; kept and saved like the other records.
class IMOXStatisticsData {
public:
    virtual ~IMOXStatisticsData() = default;
    ZAV_MOX_STATISTICS_FIELDS(ZAV_SAVE_INTERFACE_ENTRY)
};

}  // namespace ZAV::SaveSystem
