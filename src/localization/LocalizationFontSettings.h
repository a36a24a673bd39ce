#pragma once
// Which font each language's texts use, with a default for the languages without an entry.

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class FontAsset;
}

namespace ZAV::Localization {

class LocalizationFontSettings {
public:
    struct FontEntry {
        std::string languageCode;
        std::shared_ptr<Engine::FontAsset> font;
    };

    const std::shared_ptr<Engine::FontAsset>& DefaultFont() const { return _defaultFont; }
    void SetDefaultFont(std::shared_ptr<Engine::FontAsset> font) { _defaultFont = std::move(font); }

    // The first entry's font for this exact code, else the default font (which may be none).
    std::shared_ptr<Engine::FontAsset> GetFont(const std::string& languageCode) const;
    void SetFont(const std::string& languageCode, std::shared_ptr<Engine::FontAsset> font);
    void RemoveFont(const std::string& languageCode);
    // Entries that carry a font.
    int32_t GetFontCount() const;
    const std::vector<FontEntry>& Entries() const { return _fontEntries; }

private:
    std::shared_ptr<Engine::FontAsset> _defaultFont;
    std::vector<FontEntry> _fontEntries;
};

}  // namespace ZAV::Localization
