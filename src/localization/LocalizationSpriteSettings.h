#pragma once
// Which sprite each language shows for a sprite key (English, German and Turkish columns; every other
// language shows the English one).

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Sprite;
}

namespace ZAV::Localization {

class LocalizationSpriteSettings {
public:
    struct SpriteEntry {
        std::string spriteKey;
        std::shared_ptr<Engine::Sprite> englishSprite;
        std::shared_ptr<Engine::Sprite> germanSprite;
        std::shared_ptr<Engine::Sprite> turkishSprite;
    };

    std::shared_ptr<Engine::Sprite> GetSprite(const std::string& spriteKey, const std::string& languageCode) const;
    // Codes other than en-US, de-DE and tr-TR set nothing (a new entry for the key stays empty).
    void SetSprite(const std::string& spriteKey, const std::string& languageCode,
                   std::shared_ptr<Engine::Sprite> sprite);
    void RemoveSpriteEntry(const std::string& spriteKey);
    bool HasSpriteKey(const std::string& spriteKey) const;
    // None when the key exists already. The pointer lives until the list changes.
    SpriteEntry* AddNewEntry(const std::string& spriteKey);
    std::vector<std::string> GetAllSpriteKeys() const;
    std::vector<SpriteEntry>& GetAllEntries() { return _spriteEntries; }
    const std::vector<SpriteEntry>& GetAllEntries() const { return _spriteEntries; }
    int32_t GetEntryCount() const { return static_cast<int32_t>(_spriteEntries.size()); }

private:
    std::vector<SpriteEntry> _spriteEntries;
};

}  // namespace ZAV::Localization
