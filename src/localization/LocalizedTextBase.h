#pragma once
// What the localized text components share: the key and casing of their label's text, reloaded on a
// language change while active and caught up on enable when the language moved while they slept.
// Fields are set when the component is added (or by the template before the tree wakes).

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "localization/LocalizationManager.h"

#include <string>

namespace ZAV::Localization {

class LocalizedTextBase : public Engine::Component {
public:
    using TextType = LocalizationManager::TextType;

    LocalizationManager::TextType textType = TextType::NORMAL;
    std::string textName;

    Engine::Text* Label() const { return _text.Get(); }
    int32_t LastLanguageVersion() const { return _lastLanguageVersion; }
    // Sets the key (and casing) and shows its text at once when active.
    void SetKey(std::string key, TextType type = TextType::NORMAL);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

protected:
    LocalizedTextBase() = default;
    LocalizedTextBase(std::string key, TextType type) : textType(type), textName(std::move(key)) {}

    void LoadText();
    // The label this kind drives: by default the object's UI label, never a scene label.
    virtual Engine::Text* FindLabel() const;
    virtual void OnAwakeExtra() {}
    virtual void OnEnableExtra() {}
    virtual void OnDestroyExtra() {}

    Engine::Ref<Engine::Text> _text;
    int32_t _lastLanguageVersion = -1;

private:
    Engine::Subscription _languageChanged;
};

}  // namespace ZAV::Localization
