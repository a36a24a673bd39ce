/*
 * Keeps one row per sprite key in a vector and finds rows by a linear scan from the front. Reading
 * and writing treat an unlisted language code differently: GetSprite answers with the English
 * slot, while SetSprite goes through Column and stores nothing. Both SetSprite and AddNewEntry
 * append a row for a new key.
 */
#include "localization/LocalizationSpriteSettings.h"

#include <algorithm>

namespace ZAV::Localization {

namespace {
// Points into the entry itself, so the result is good only while that row stays where it is in the
// vector.
std::shared_ptr<Engine::Sprite>* Column(LocalizationSpriteSettings::SpriteEntry& entry, const std::string& code) {
    if (code == "en-US") return &entry.englishSprite;
    if (code == "de-DE") return &entry.germanSprite;
    if (code == "tr-TR") return &entry.turkishSprite;
    return nullptr;
}
}  // namespace

std::shared_ptr<Engine::Sprite> LocalizationSpriteSettings::GetSprite(const std::string& spriteKey,
                                                                      const std::string& languageCode) const {
    for (const auto& entry : _spriteEntries) {
        if (entry.spriteKey != spriteKey) continue;
        // An empty German or Turkish slot comes back as null; only an unlisted code such as
        // "fr-FR" gets the English sprite.
        if (languageCode == "de-DE") return entry.germanSprite;
        if (languageCode == "tr-TR") return entry.turkishSprite;
        return entry.englishSprite;
    }
    return nullptr;
}

void LocalizationSpriteSettings::SetSprite(const std::string& spriteKey, const std::string& languageCode,
                                           std::shared_ptr<Engine::Sprite> sprite) {
    auto it = std::find_if(_spriteEntries.begin(), _spriteEntries.end(),
                           [&](const SpriteEntry& e) { return e.spriteKey == spriteKey; });
    // Inserting can move the whole vector, so the iterator is taken again from insert, which
    // points at the new row.
    if (it == _spriteEntries.end()) it = _spriteEntries.insert(_spriteEntries.end(), SpriteEntry{spriteKey});
    if (auto* column = Column(*it, languageCode)) *column = std::move(sprite);
}

void LocalizationSpriteSettings::RemoveSpriteEntry(const std::string& spriteKey) {
    std::erase_if(_spriteEntries, [&](const SpriteEntry& e) { return e.spriteKey == spriteKey; });
}

bool LocalizationSpriteSettings::HasSpriteKey(const std::string& spriteKey) const {
    return std::any_of(_spriteEntries.begin(), _spriteEntries.end(),
                       [&](const SpriteEntry& e) { return e.spriteKey == spriteKey; });
}

LocalizationSpriteSettings::SpriteEntry* LocalizationSpriteSettings::AddNewEntry(const std::string& spriteKey) {
    if (HasSpriteKey(spriteKey)) return nullptr;
    _spriteEntries.push_back(SpriteEntry{spriteKey});
    return &_spriteEntries.back();
}

std::vector<std::string> LocalizationSpriteSettings::GetAllSpriteKeys() const {
    std::vector<std::string> keys;
    for (const auto& entry : _spriteEntries) {
        // Rows with an empty key are left out, so the list can be shorter than GetEntryCount.
        if (!entry.spriteKey.empty()) keys.push_back(entry.spriteKey);
    }
    return keys;
}

}  // namespace ZAV::Localization
