/*
 * Answers how much XP a level needs and a match gives, from values read out of JSON. Load reads
 * the file and passes its text to Parse, which fills a default-constructed config field by field.
 * The two level queries share one linear rule, a base plus a fixed increase per level, and neither
 * caps the level at MaxLevel.
 */
#include "core/config/ProgressionConfigSO.h"

#include "core/config/ConfigReader.h"

#include <limits>

namespace ZAV::Runtime::Core {

namespace {
// Level arithmetic is done wide and saturated, so an absurd level asked by a caller gives the largest need
// rather than a wrapped, negative one.
int Saturate(__int128 value) {
    constexpr __int128 max = std::numeric_limits<int>::max();
    constexpr __int128 min = std::numeric_limits<int>::min();
    return static_cast<int>(value > max ? max : (value < min ? min : value));
}
}  // namespace

int ProgressionConfigSO::GetXPRequiredForLevel(int currentLevel) const {
    // Level 0 and negative levels cost the same as level 1, so the increase is never multiplied by
    // a negative count.
    if (currentLevel <= 0) return BaseXPPerLevel;
    return Saturate(static_cast<__int128>(BaseXPPerLevel) +
                    static_cast<__int128>(currentLevel - 1) * XPPerLevelIncrease);
}

int ProgressionConfigSO::GetXPReward(bool won) const {
    return won ? WinXPReward : LoseXPReward;
}

int ProgressionConfigSO::GetTotalXPForLevel(int level) const {
    // Level 1 is the starting point and has cost nothing yet.
    if (level < 2) return 0;
    const __int128 n = level;
    // Closed form of adding GetXPRequiredForLevel for levels 1 to level - 1. With a base of 100
    // and an increase of 50, level 4 needs 3 * 100 + 50 * 3 * 2 / 2 = 450, which is 100 + 150 +
    // 200. The product of two neighbouring numbers is even, so the division loses nothing.
    return Saturate((n - 1) * BaseXPPerLevel + static_cast<__int128>(XPPerLevelIncrease) * (n - 1) * (n - 2) / 2);
}

ProgressionConfigSO ProgressionConfigSO::Parse(std::string_view jsonText, const std::string& source) {
    Utils::ConfigReader reader(jsonText, source);
    // The defaults of this object are handed to the reader as the fallback values.
    ProgressionConfigSO c;
    c.WinXPReward = reader.Int32("WinXPReward", c.WinXPReward, 0);
    c.LoseXPReward = reader.Int32("LoseXPReward", c.LoseXPReward, 0);
    c.BaseXPPerLevel = reader.Int32("BaseXPPerLevel", c.BaseXPPerLevel, 1);
    c.XPPerLevelIncrease = reader.Int32("XPPerLevelIncrease", c.XPPerLevelIncrease, 0);
    c.MaxLevel = reader.Int32("MaxLevel", c.MaxLevel, 1);
    reader.WarnUnknownFields();
    return c;
}

ProgressionConfigSO ProgressionConfigSO::Load(const std::filesystem::path& file) {
    return Parse(Utils::ConfigReader::ReadFile(file), file.string());
}

}  // namespace ZAV::Runtime::Core
