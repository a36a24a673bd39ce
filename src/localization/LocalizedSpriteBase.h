#pragma once
// What the localized sprite components share: the sprite settings' row of a key shown on their target
// (a UI image, or a scene sprite) in the current language, falling back to the sprite the target had when
// the component woke. `Target` has GetSprite and SetSprite.

#include "engine/core/Event.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "localization/LocalizationManager.h"

#include <memory>
#include <string>

namespace ZAV::Localization {

template <typename Target>
class LocalizedSpriteBase : public Engine::Component {
public:
    std::string m_spriteKey;
    bool m_useLocalizedSprite = true;
    bool m_keepOriginalIfNotFound = true;

    void UpdateSprite() {
        Target* target = _target.Get();
        if (target == nullptr || !m_useLocalizedSprite || m_spriteKey.empty()) return;
        if (auto sprite = LocalizationManager::GetSprite(m_spriteKey)) {
            target->SetSprite(std::move(sprite));
        } else if (m_keepOriginalIfNotFound && m_originalSprite) {
            target->SetSprite(m_originalSprite);
        }
    }
    int32_t LastLanguageVersion() const { return m_lastLanguageVersion; }

    void Awake() override {
        _target = GetGameObject().template GetComponent<Target>();
        if (Target* target = _target.Get(); target && target->GetSprite()) m_originalSprite = target->GetSprite();
        if (!m_useLocalizedSprite) return;
        _spriteLanguageChanged = LocalizationManager::OnSpriteLanguageChanged().Subscribe([this](const std::string&) {
            if (!GetGameObject().ActiveInHierarchy() || !m_useLocalizedSprite) return;
            UpdateSprite();
            m_lastLanguageVersion = LocalizationManager::LanguageVersion();
        });
    }
    void OnEnable() override {
        if (m_lastLanguageVersion == LocalizationManager::LanguageVersion()) return;
        UpdateSprite();
        m_lastLanguageVersion = LocalizationManager::LanguageVersion();
    }
    void OnDestroy() override { _spriteLanguageChanged.Reset(); }

protected:
    LocalizedSpriteBase() = default;
    explicit LocalizedSpriteBase(std::string spriteKey) : m_spriteKey(std::move(spriteKey)) {}

private:
    Engine::Ref<Target> _target;
    std::shared_ptr<Engine::Sprite> m_originalSprite;
    int32_t m_lastLanguageVersion = -1;
    Engine::Subscription _spriteLanguageChanged;
};

}  // namespace ZAV::Localization
