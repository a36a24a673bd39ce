#pragma once
// A button that switches to one language when tapped.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "localization/LocalizationManager.h"

namespace ZAV::Localization::Example {

class LanguageButton : public Engine::Component {
public:
    LanguageButton() = default;
    explicit LanguageButton(LocalizationManager::Language language) : targetLanguage(language) {}

    LocalizationManager::Language targetLanguage = LocalizationManager::Language::English;

    void Awake() override;

private:
    Engine::Subscription _click;
};

}  // namespace ZAV::Localization::Example
