#pragma once
// Keeps a scene label's text (a TextMesh, not a UI label) in the current language; its font stays the
// template's.
//
//   caption.GetGameObject().AddComponent<LocalizedRichText>("ui_dice_title");

#include "localization/LocalizedTextBase.h"

namespace ZAV::Localization {

class LocalizedRichText : public LocalizedTextBase {
public:
    LocalizedRichText() = default;
    explicit LocalizedRichText(std::string key, TextType type = TextType::NORMAL)
        : LocalizedTextBase(std::move(key), type) {}

protected:
    Engine::Text* FindLabel() const override;
};

}  // namespace ZAV::Localization
