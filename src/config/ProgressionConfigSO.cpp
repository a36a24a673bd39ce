#include "config/ProgressionConfigSO.h"

#include "config/ConfigReader.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace ZAV::Runtime::Core {

namespace {
// Level arithmetic is done in 64 bits and saturated, so an absurd level asked by a caller gives the largest
// need rather than a wrapped, negative one. (No 128-bit integers: 32-bit Android targets have none.)
int Saturate(int64_t value) {
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
int SaturateBySign(int64_t sign) {
    return sign > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}
}  // namespace

int ProgressionConfigSO::GetXPRequiredForLevel(int currentLevel) const {
    if (currentLevel <= 0) return BaseXPPerLevel;
    // Both factors are below 2^31, so the product and the sum fit in 64 bits.
    return Saturate(BaseXPPerLevel + (static_cast<int64_t>(currentLevel) - 1) * XPPerLevelIncrease);
}

int ProgressionConfigSO::GetXPReward(bool won) const {
    return won ? WinXPReward : LoseXPReward;
}

int ProgressionConfigSO::GetTotalXPForLevel(int level) const {
    if (level < 2) return 0;
    const int64_t steps = static_cast<int64_t>(level) - 1;
    const int64_t linear = steps * BaseXPPerLevel;  // below 2^62 in size
    const int64_t pairs = steps * (steps - 1) / 2;  // below 2^61, and exact: one factor is even
    int64_t growth = 0;
    // An overflowing product is at least 2^63 in size and outweighs the linear part.
    if (__builtin_mul_overflow(pairs, static_cast<int64_t>(XPPerLevelIncrease), &growth)) {
        return SaturateBySign(XPPerLevelIncrease);
    }
    int64_t total = 0;
    if (__builtin_add_overflow(linear, growth, &total)) return SaturateBySign(growth);
    return Saturate(total);
}

ProgressionConfigSO ProgressionConfigSO::Parse(std::string_view jsonText, const std::string& source) {
    Utils::ConfigReader reader(jsonText, source);
    ProgressionConfigSO c;
    reader.Read("WinXPReward", c.WinXPReward, 0);
    reader.Read("LoseXPReward", c.LoseXPReward, 0);
    reader.Read("BaseXPPerLevel", c.BaseXPPerLevel, 1);
    reader.Read("XPPerLevelIncrease", c.XPPerLevelIncrease, 0);
    reader.Read("MaxLevel", c.MaxLevel, 1);
    reader.WarnUnknownFields();
    return c;
}

ProgressionConfigSO ProgressionConfigSO::Load(const std::filesystem::path& file) {
    return Parse(Utils::ConfigReader::ReadFile(file), file.string());
}

}  // namespace ZAV::Runtime::Core
