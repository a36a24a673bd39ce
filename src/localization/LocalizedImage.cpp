/*
 * Remembers the sprite its image shows on waking, then swaps in the one found for its key whenever
 * the language version differs from the last one handled. Active objects react to the sprite
 * language event; inactive ones ignore it and catch up in OnEnable.
 */
#include "localization/LocalizedImage.h"

#include "engine/scene/GameObject.h"
#include "localization/LocalizationManager.h"

namespace ZAV::Localization {

void LocalizedImage::Awake() {
    _image = GetGameObject().GetComponent<Engine::Image>();
    // Taken before UpdateSprite can replace it, because this is the sprite restored when the key
    // has none.
    if (auto* image = _image.Get(); image && image->GetSprite()) m_originalSprite = image->GetSprite();
    if (m_useLocalizedSprite) {
        _spriteLanguageChanged = LocalizationManager::OnSpriteLanguageChanged().Subscribe([this](const std::string&) {
            if (!GetGameObject().ActiveInHierarchy() || !m_useLocalizedSprite) return;
            UpdateSprite();
            m_lastLanguageVersion = LocalizationManager::LanguageVersion();
        });
    }
}

void LocalizedImage::OnEnable() {
    if (m_lastLanguageVersion == LocalizationManager::LanguageVersion()) return;
    UpdateSprite();
    m_lastLanguageVersion = LocalizationManager::LanguageVersion();
}

void LocalizedImage::UpdateSprite() {
    auto* image = _image.Get();
    if (image == nullptr || !m_useLocalizedSprite || m_spriteKey.empty()) return;
    if (auto sprite = LocalizationManager::GetSprite(m_spriteKey)) {
        image->SetSprite(std::move(sprite));
    } else if (m_keepOriginalIfNotFound && m_originalSprite) {
        image->SetSprite(m_originalSprite);
    }
}

}  // namespace ZAV::Localization
