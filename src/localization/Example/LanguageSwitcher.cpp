/*
 * Fills a dropdown with language names and turns the chosen index into a language change. An
 * option's index is also its position in supportedLanguages, so both lists must keep the same
 * order. Without a dropdown, Awake logs an error and the component stays idle.
 */
#include "localization/Example/LanguageSwitcher.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Dropdown.h"

#include <algorithm>

namespace ZAV::Localization::Example {

void LanguageSwitcher::Awake() {
    Engine::Dropdown* plain = nullptr;
    Engine::Dropdown* rich = nullptr;
    for (int i = 0; i < GetGameObject().ComponentCount(); ++i) {
        auto* dropdown = dynamic_cast<Engine::Dropdown*>(GetGameObject().GetComponentAt(i));
        if (dropdown == nullptr) continue;
        // The cast above accepts both kinds, so the rich-text one must be told apart here.
        if (dynamic_cast<Engine::RichTextDropdown*>(dropdown) != nullptr) {
            if (!rich) rich = dropdown;
        } else if (!plain) {
            plain = dropdown;
        }
    }
    Engine::Dropdown* dropdown = plain ? plain : rich;
    if (dropdown == nullptr) {
        Engine::Log::Error("[LanguageSwitcher] needs a dropdown or a rich-text dropdown on '" + GetGameObject().Name() +
                           "'.");
        return;
    }
    _dropdown = dropdown;
    dropdown->ClearOptions();
    dropdown->AddOptions(languageNames);
    // Subscribed after the options are filled, so filling them cannot reach the handler.
    _valueChanged = dropdown->OnValueChanged().Subscribe([this](int index) { OnValueChanged(index); });
    ShowCurrentLanguage();
}

void LanguageSwitcher::ShowCurrentLanguage() {
    Engine::Dropdown* dropdown = _dropdown.Get();
    if (dropdown == nullptr) return;
    const auto current = LocalizationManager::GetLanguageFromCode(LocalizationManager::CurrentLanguage());
    const auto found = std::find(supportedLanguages.begin(), supportedLanguages.end(), current);
    // Set without notifying, so that showing a language does not also choose it. With the default
    // list Turkish gives 2; an unlisted language gives -1.
    dropdown->SetValueWithoutNotify(
        found == supportedLanguages.end() ? -1 : static_cast<int>(found - supportedLanguages.begin()));
}

void LanguageSwitcher::OnValueChanged(int index) {
    if (index >= 0 && index < static_cast<int>(supportedLanguages.size())) {
        LocalizationManager::ChangeLanguage(supportedLanguages[static_cast<size_t>(index)]);
    }
}

void LanguageSwitcher::OnDestroy() {
    // The handler captures this, so the subscription must not outlive the component.
    _valueChanged = {};
}

}  // namespace ZAV::Localization::Example
