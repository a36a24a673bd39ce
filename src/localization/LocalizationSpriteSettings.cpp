#include "localization/LocalizationSpriteSettings.h"

#include <algorithm>

namespace ZAV::Localization {

namespace {
std::shared_ptr<Engine::Sprite>* Column(LocalizationSpriteSettings::SpriteEntry& entry, const std::string& code) {
    if (code == "en-US") return &entry.englishSprite;
    if (code == "de-DE") return &entry.germanSprite;
    if (code == "tr-TR") return &entry.turkishSprite;
    return nullptr;
}
}  // namespace

std::shared_ptr<Engine::Sprite> LocalizationSpriteSettings::GetSprite(const std::string& spriteKey,
                                                                      const std::string& languageCode) const {
    for (const auto& entry : m_spriteEntries) {
        if (entry.spriteKey != spriteKey) continue;
        if (languageCode == "de-DE") return entry.germanSprite;
        if (languageCode == "tr-TR") return entry.turkishSprite;
        return entry.englishSprite;
    }
    return nullptr;
}

void LocalizationSpriteSettings::SetSprite(const std::string& spriteKey, const std::string& languageCode,
                                           std::shared_ptr<Engine::Sprite> sprite) {
    auto it = std::find_if(m_spriteEntries.begin(), m_spriteEntries.end(),
                           [&](const SpriteEntry& e) { return e.spriteKey == spriteKey; });
    if (it == m_spriteEntries.end()) it = m_spriteEntries.insert(m_spriteEntries.end(), SpriteEntry{spriteKey});
    if (auto* column = Column(*it, languageCode)) *column = std::move(sprite);
}

void LocalizationSpriteSettings::RemoveSpriteEntry(const std::string& spriteKey) {
    std::erase_if(m_spriteEntries, [&](const SpriteEntry& e) { return e.spriteKey == spriteKey; });
}

bool LocalizationSpriteSettings::HasSpriteKey(const std::string& spriteKey) const {
    return std::any_of(m_spriteEntries.begin(), m_spriteEntries.end(),
                       [&](const SpriteEntry& e) { return e.spriteKey == spriteKey; });
}

LocalizationSpriteSettings::SpriteEntry* LocalizationSpriteSettings::AddNewEntry(const std::string& spriteKey) {
    if (HasSpriteKey(spriteKey)) return nullptr;
    m_spriteEntries.push_back(SpriteEntry{spriteKey});
    return &m_spriteEntries.back();
}

std::vector<std::string> LocalizationSpriteSettings::GetAllSpriteKeys() const {
    std::vector<std::string> keys;
    for (const auto& entry : m_spriteEntries) {
        if (!entry.spriteKey.empty()) keys.push_back(entry.spriteKey);
    }
    return keys;
}

}  // namespace ZAV::Localization
