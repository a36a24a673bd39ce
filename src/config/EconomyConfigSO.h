/*
 * A plain value type that holds the economy numbers with usable built-in defaults, and that can be
 * parsed from JSON or loaded from a file. Its fields are public and carry no checks of their own.
 */
#pragma once
// Gold rewards and prices.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace ZAV::Runtime::Core {

struct EconomyConfigSO {
    // Relative to the asset folder.
    static constexpr std::string_view ASSET_PATH = "config/EconomyConfigSO.json";

    int32_t WinGoldReward = 0;
    int32_t LoseGoldReward = 0;
    int32_t ReviveFeeGold = 0;
    int32_t RerollPriceGold = 0;
    int32_t LivesRefillFeeGold = 900;
    int32_t LivesRefillRewardAmount = 5;
    int32_t LivesWatchAdRewardAmount = 1;
    int32_t RotatorBoosterPriceGold = 100;
    int32_t CrusherBoosterPriceGold = 100;
    int32_t DestroyerBoosterPriceGold = 100;
    int32_t StackerBoosterPriceGold = 100;
    // Parse reads the four debug amounts whether or not this is set.
    bool UseDebugBoosterAmounts = false;
    int32_t DebugRotatorBoosterAmount = 0;
    int32_t DebugCrusherBoosterAmount = 0;
    int32_t DebugDestroyerBoosterAmount = 0;
    int32_t DebugStackerBoosterAmount = 0;

    // Compares every data member, so a new field takes part without a change here.
    bool operator==(const EconomyConfigSO&) const = default;

    // Throw ZAV::Runtime::Utils::ConfigError naming the file and the field at fault.
    static EconomyConfigSO Parse(std::string_view jsonText, const std::string& source);
    static EconomyConfigSO Load(const std::filesystem::path& file);
};

}  // namespace ZAV::Runtime::Core
