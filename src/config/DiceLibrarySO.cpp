/*
 * Turns dice JSON into an ordered list of faces and looks faces up by position. Load reads the
 * file and passes its text to Parse, and GetDice then serves from the finished list.
 */
#include "config/DiceLibrarySO.h"

#include "config/ConfigReader.h"

namespace ZAV::Runtime::Core {

const DiceInfo* DiceLibrarySO::GetDice(int32_t index) const {
    if (index < 0 || index >= Count()) return nullptr;
    // The negative test above keeps this cast from wrapping. With 3 faces, 0 to 2 give a face,
    // while -1 and 3 give null.
    return &_dice[static_cast<size_t>(index)];
}

DiceLibrarySO DiceLibrarySO::Parse(std::string_view jsonText, const std::string& source) {
    Utils::ConfigReader reader(jsonText, source);
    auto dice = reader.Objects<DiceInfo>("_dice", [](Utils::ConfigReader& entry, DiceInfo& info) {
        entry.Read("MenuImage", info.MenuImage);
        entry.Read("DiceTexture", info.DiceTexture);
        entry.Read("Price", info.Price);
    });
    reader.WarnUnknownFields();
    return DiceLibrarySO(std::move(dice));
}

DiceLibrarySO DiceLibrarySO::Load(const std::filesystem::path& file) {
    return Parse(Utils::ConfigReader::ReadFile(file), file.string());
}

}  // namespace ZAV::Runtime::Core
