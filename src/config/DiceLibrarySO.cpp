#include "config/DiceLibrarySO.h"

#include "config/ConfigReader.h"

namespace ZAV::Runtime::Core {

const DiceInfo* DiceLibrarySO::GetDice(int32_t index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return &_dice[static_cast<size_t>(index)];
}

DiceLibrarySO DiceLibrarySO::Parse(std::string_view jsonText, const std::string& source) {
    Utils::ConfigReader reader(jsonText, source);
    std::vector<DiceInfo> dice;
    for (auto& entry : reader.ObjectList("_dice")) {
        DiceInfo info;
        info.MenuImage = entry.String("MenuImage");
        info.DiceTexture = entry.String("DiceTexture");
        info.Price = entry.Int64("Price", info.Price);
        entry.WarnUnknownFields();
        dice.push_back(std::move(info));
    }
    reader.WarnUnknownFields();
    return DiceLibrarySO(std::move(dice));
}

DiceLibrarySO DiceLibrarySO::Load(const std::filesystem::path& file) {
    return Parse(Utils::ConfigReader::ReadFile(file), file.string());
}

}  // namespace ZAV::Runtime::Core
