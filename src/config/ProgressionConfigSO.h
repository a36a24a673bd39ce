#pragma once
// Experience rewards and the experience each level needs.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace ZAV::Runtime::Core {

struct ProgressionConfigSO {
    // Relative to the asset folder.
    static constexpr std::string_view ASSET_PATH = "config/ProgressionConfigSO.json";

    int32_t WinXPReward = 50;
    int32_t LoseXPReward = 20;
    int32_t BaseXPPerLevel = 100;
    int32_t XPPerLevelIncrease = 25;
    int32_t MaxLevel = 100;

    // Experience needed to leave `currentLevel`; levels of 0 or less count as level 1.
    int GetXPRequiredForLevel(int currentLevel) const;
    int GetXPReward(bool won) const;
    // Experience from the start of level 1 to the start of `level`.
    int GetTotalXPForLevel(int level) const;

    bool operator==(const ProgressionConfigSO&) const = default;

    // Throw ZAV::Runtime::Utils::ConfigError naming the file and the field at fault.
    static ProgressionConfigSO Parse(std::string_view jsonText, const std::string& source);
    static ProgressionConfigSO Load(const std::filesystem::path& file);
};

}  // namespace ZAV::Runtime::Core
