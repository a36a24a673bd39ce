/*
 * Finds the label once in Awake, then writes the localized text for the key into it. A language
 * change reloads active objects at once, and OnEnable compares versions to catch up the others.
 */
#include "localization/LocalizedTextBase.h"

#include "engine/mesh/TextMesh.h"
#include "engine/scene/GameObject.h"

namespace ZAV::Localization {

Engine::Text* LocalizedTextBase::FindLabel() const {
    auto* label = GetGameObject().GetComponent<Engine::Text>();
    // TextMesh can be found as a Text too, so it is filtered out here; LocalizedRichText overrides
    // this to look for it.
    return label && !label->Is<Engine::TextMesh>() ? label : nullptr;
}

void LocalizedTextBase::Awake() {
    _text = FindLabel();
    _languageChanged = LocalizationManager::OnLanguageChanged().Subscribe([this] {
        if (GetGameObject().ActiveInHierarchy()) LoadText();
    });
    OnAwakeExtra();
}

void LocalizedTextBase::OnEnable() {
    if (_lastLanguageVersion != LocalizationManager::LanguageVersion()) {
        LoadText();
        OnEnableExtra();
    }
}

void LocalizedTextBase::OnDestroy() {
    _languageChanged.Reset();
    OnDestroyExtra();
}

void LocalizedTextBase::SetKey(std::string key, TextType type) {
    textName = std::move(key);
    textType = type;
    if (IsActiveAndEnabled()) LoadText();
}

void LocalizedTextBase::LoadText() {
    auto* label = _text.Get();
    // Returning before the version is stored lets a later enable try again.
    if (label == nullptr || textName.empty()) return;
    label->SetText(LocalizationManager::GetLocalizedText(textName, textType));
    _lastLanguageVersion = LocalizationManager::LanguageVersion();
}

}  // namespace ZAV::Localization
