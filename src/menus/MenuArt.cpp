/*
 * Builds the controls that menu templates have in common: captioned buttons, icon buttons, labels
 * tied to a string key, and the sprite cache behind their pictures. MenuButton and IconButton both
 * make a rect, put a picture from MenuArt::Get on it, add the Button and point it at that picture.
 * Sound, vibration and click actions are separate components added to the button's own game
 * object.
 */
#include "menus/MenuArt.h"

#include "engine/ui/Button.h"
#include "feedback/audio/SoundOnButtonClick.h"
#include "feedback/haptics/HapticHooks.h"
#include "localization/LocalizedRichTextUI.h"

namespace ZAV::Runtime::Core::UI {

void AddFeedbackHooks(Engine::Button& button) {
    button.GetGameObject().AddComponent<Services::Audio::Utils::SoundOnButtonClick>();
    button.GetGameObject().AddComponent<Services::HapticService::Utils::HapticOnButtonClick>();
}

void ClickBinding::Bind(Engine::Button* button, std::function<void()> action) {
    auto* binding = button->GetGameObject().AddComponent<ClickBinding>();
    // The component holds the subscription, so the caller has nothing to keep. Each call adds
    // another component: two calls on one button give two subscriptions, not a replacement.
    binding->_subscription = button->OnClick().Subscribe(std::move(action));
}

std::shared_ptr<Engine::Sprite> MenuArt::Get(const std::string& name) {
    auto it = _sprites.find(name);
    if (it != _sprites.end()) return it->second;
    auto sprite = Engine::Sprite::FromSvgFile(_folder / (name + ".svg"), name);
    // Panels and buttons keep their rounded corners at any size.
    if (sprite && (name == "ui/panel" || name == "ui/button")) sprite->SetBorder({28, 28, 28, 28});
    // A null sprite is stored too, so a file that could not be read is not tried again by this
    // MenuArt.
    _sprites.emplace(name, sprite);
    return sprite;
}

Engine::Text* LocalizedLabel(Engine::RectTransform* rect, const std::string& key, float size, Engine::Color color,
                             bool bold, Engine::TextAlignH align) {
    auto* label = Kit::Label(rect, "", size, color, bold, align);
    rect->GetGameObject().AddComponent<Localization::LocalizedRichTextUI>(key);
    return label;
}

Engine::Button* MenuButton(MenuArt& art, Engine::GameObject& parent, const std::string& name, Engine::Vector2 size,
                           Engine::Vector2 position, Engine::Color tint, const std::string& captionKey,
                           float captionSize, Engine::Color captionColor, bool feedbackHooks) {
    auto* rect = Kit::Rect(parent, name, size, position);
    auto* image = Kit::Picture(rect, art.Get("ui/button"), false);
    // Sliced drawing relies on the border that Get sets for "ui/button"; without it the corners
    // would stretch with the button's size.
    image->SetType(Engine::Image::Type::Sliced);
    image->SetColor(tint);
    image->SetRaycastTarget(true);
    auto* button = rect->GetGameObject().AddComponent<Engine::Button>();
    button->SetTargetGraphic(image);
    LocalizedLabel(Kit::Stretch(rect->GetGameObject(), "Caption"), captionKey, captionSize, captionColor);
    if (feedbackHooks) AddFeedbackHooks(*button);
    return button;
}

Engine::Button* IconButton(MenuArt& art, Engine::GameObject& parent, const std::string& name, const std::string& icon,
                           Engine::Vector2 size, Engine::Vector2 position) {
    auto* rect = Kit::Rect(parent, name, size, position);
    auto* image = Kit::Picture(rect, art.Get(icon));
    image->SetRaycastTarget(true);
    auto* button = rect->GetGameObject().AddComponent<Engine::Button>();
    button->SetTargetGraphic(image);
    AddFeedbackHooks(*button);
    return button;
}

}  // namespace ZAV::Runtime::Core::UI
