/*
 * Keeps a small list of fonts by language code, searched from the front with exact comparison, and
 * falls back to one default font.
 */
#include "localization/LocalizationFontSettings.h"

#include <algorithm>

namespace ZAV::Localization {

std::shared_ptr<Engine::FontAsset> LocalizationFontSettings::GetFont(const std::string& languageCode) const {
    for (const auto& entry : _fontEntries) {
        // An entry without a font ends the search too and gives the default.
        if (entry.languageCode == languageCode) return entry.font ? entry.font : _defaultFont;
    }
    return _defaultFont;
}

void LocalizationFontSettings::SetFont(const std::string& languageCode, std::shared_ptr<Engine::FontAsset> font) {
    for (auto& entry : _fontEntries) {
        if (entry.languageCode == languageCode) {
            entry.font = std::move(font);
            return;
        }
    }
    // Reached only when no entry has the code, so SetFont itself adds no duplicates.
    _fontEntries.push_back({languageCode, std::move(font)});
}

void LocalizationFontSettings::RemoveFont(const std::string& languageCode) {
    std::erase_if(_fontEntries, [&](const FontEntry& entry) { return entry.languageCode == languageCode; });
}

int32_t LocalizationFontSettings::GetFontCount() const {
    // An entry holding no font is left out: two entries, one of them empty, count as 1.
    return static_cast<int32_t>(
        std::count_if(_fontEntries.begin(), _fontEntries.end(), [](const FontEntry& e) { return e.font != nullptr; }));
}

}  // namespace ZAV::Localization
