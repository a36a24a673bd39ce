#pragma once
// Keeps a UI label's text, and its font, in the current language.
//
//   label.GetGameObject().AddComponent<LocalizedRichTextUI>("ui_menu_shop", TextType::UPPER);

#include "localization/LocalizedTextBase.h"

#include <memory>

namespace ZAV::Localization {

class LocalizedRichTextUI : public LocalizedTextBase {
public:
    LocalizedRichTextUI() = default;
    explicit LocalizedRichTextUI(std::string key, TextType type = TextType::NORMAL, bool languageFont = true)
        : LocalizedTextBase(std::move(key), type), useLanguageFont(languageFont) {}

    bool useLanguageFont = true;

    // The language's font, else the font the label had when this component woke, else unchanged.
    void UpdateFont();

protected:
    void OnAwakeExtra() override;
    void OnEnableExtra() override { UpdateFont(); }
    void OnDestroyExtra() override { _fontChanged.Reset(); }

private:
    std::shared_ptr<Engine::FontAsset> _originalFont;
    Engine::Subscription _fontChanged;
};

// The same for the engine's plain UI label: text only, the font stays the template's.
class LocalizedTextGUI : public LocalizedTextBase {
public:
    LocalizedTextGUI() = default;
    explicit LocalizedTextGUI(std::string key, TextType type = TextType::NORMAL)
        : LocalizedTextBase(std::move(key), type) {}
};

}  // namespace ZAV::Localization
