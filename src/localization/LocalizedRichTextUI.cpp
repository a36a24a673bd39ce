/*
 * Remembers the label's own font on waking and swaps it for the current language's font when that
 * changes. The base class calls the hooks here after its own text work.
 */
#include "localization/LocalizedRichTextUI.h"

#include "engine/scene/GameObject.h"

namespace ZAV::Localization {

void LocalizedRichTextUI::OnAwakeExtra() {
    if (auto* label = _text.Get()) _originalFont = label->Font();
    if (useLanguageFont) {
        _fontChanged =
            LocalizationManager::OnFontChanged().Subscribe([this](const std::shared_ptr<Engine::FontAsset>&) {
                // Inactive labels skip the event; OnEnableExtra updates their font if the language
                // version has moved.
                if (GetGameObject().ActiveInHierarchy() && useLanguageFont) UpdateFont();
            });
    }
}

void LocalizedRichTextUI::UpdateFont() {
    auto* label = _text.Get();
    if (label == nullptr || !useLanguageFont) return;
    if (auto font = LocalizationManager::CurrentFont()) {
        label->SetFont(std::move(font));
    } else if (_originalFont) {
        label->SetFont(_originalFont);
    }
}

}  // namespace ZAV::Localization
