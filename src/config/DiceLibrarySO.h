#pragma once
// The dice faces on offer. A face's index in this list is its identity everywhere (save record, dice page,
// event bus), so faces are only ever appended.

#include "config/DiceInfo.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ZAV::Runtime::Core {

class DiceLibrarySO {
public:
    // Relative to the asset folder.
    static constexpr std::string_view ASSET_PATH = "config/DiceLibrarySO.json";

    DiceLibrarySO() = default;
    explicit DiceLibrarySO(std::vector<DiceInfo> dice) : _dice(std::move(dice)) {}

    const std::vector<DiceInfo>& Dice() const { return _dice; }
    int32_t Count() const { return static_cast<int32_t>(_dice.size()); }
    // Null when `index` is outside the list.
    const DiceInfo* GetDice(int32_t index) const;

    // Throw ZAV::Runtime::Utils::ConfigError naming the file and the field at fault.
    static DiceLibrarySO Parse(std::string_view jsonText, const std::string& source);
    static DiceLibrarySO Load(const std::filesystem::path& file);

private:
    std::vector<DiceInfo> _dice;
};

}  // namespace ZAV::Runtime::Core
