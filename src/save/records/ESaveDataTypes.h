#pragma once

#include <cstdint>
#include <string_view>

namespace ZAV::SaveSystem {

// The six save records. The values are part of the change notification's contract and start at 335.
enum class ESaveDataTypes : int32_t {
    Shop = 335,
    SessionData = 336,
    MOXAppSettings = 337,
    MOXInGameState = 338,
    MOXPlayerData = 339,
    MOXStatistics = 340,
};

constexpr std::string_view ToString(ESaveDataTypes kind) {
    switch (kind) {
        case ESaveDataTypes::Shop:
            return "Shop";
        case ESaveDataTypes::SessionData:
            return "SessionData";
        case ESaveDataTypes::MOXAppSettings:
            return "MOXAppSettings";
        case ESaveDataTypes::MOXInGameState:
            return "MOXInGameState";
        case ESaveDataTypes::MOXPlayerData:
            return "MOXPlayerData";
        case ESaveDataTypes::MOXStatistics:
            return "MOXStatistics";
    }
    return {};
}

}  // namespace ZAV::SaveSystem
