#pragma once
// A dropdown of languages: choosing one switches the game to it. Uses the plain dropdown on its object,
// else the rich-text one. It shows the language current when it was created and does not follow changes
// made elsewhere while it exists.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "localization/LocalizationManager.h"

#include <string>
#include <vector>

namespace Engine {
class Dropdown;
}

namespace ZAV::Localization::Example {

class LanguageSwitcher : public Engine::Component {
public:
    std::vector<LocalizationManager::Language> supportedLanguages{LocalizationManager::Language::English,
                                                                  LocalizationManager::Language::German,
                                                                  LocalizationManager::Language::Turkish};
    std::vector<std::string> languageNames{"English", "Deutsch", "Türkçe"};

    // The dropdown in use; none when its object has neither kind.
    Engine::Dropdown* ActiveDropdown() const { return _dropdown.Get(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ShowCurrentLanguage();
    void OnValueChanged(int index);

    Engine::Ref<Engine::Dropdown> _dropdown;
    Engine::Subscription _valueChanged;
};

}  // namespace ZAV::Localization::Example
