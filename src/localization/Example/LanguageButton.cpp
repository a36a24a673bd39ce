/*
 * When it wakes, ties the button on its object to a switch to targetLanguage, read afresh at each
 * click.
 */
#include "localization/Example/LanguageButton.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"

namespace ZAV::Localization::Example {

void LanguageButton::Awake() {
    if (auto* button = GetGameObject().GetComponent<Engine::Button>()) {
        _click = button->OnClick().Subscribe([this] { LocalizationManager::ChangeLanguage(targetLanguage); });
    }
}

}  // namespace ZAV::Localization::Example
