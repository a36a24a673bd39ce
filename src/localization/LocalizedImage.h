#pragma once
// Keeps a UI image's sprite in the current language (the sprite settings' row of its key), falling back
// to the sprite it had when it woke.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"

#include <memory>
#include <string>

namespace ZAV::Localization {

class LocalizedImage : public Engine::Component {
public:
    LocalizedImage() = default;
    explicit LocalizedImage(std::string spriteKey) : m_spriteKey(std::move(spriteKey)) {}

    std::string m_spriteKey;
    bool m_useLocalizedSprite = true;
    bool m_keepOriginalIfNotFound = true;

    void UpdateSprite();
    int32_t LastLanguageVersion() const { return m_lastLanguageVersion; }

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override { _spriteLanguageChanged.Reset(); }

private:
    Engine::Ref<Engine::Image> _image;
    std::shared_ptr<Engine::Sprite> m_originalSprite;
    int32_t m_lastLanguageVersion = -1;
    Engine::Subscription _spriteLanguageChanged;
};

}  // namespace ZAV::Localization
