#pragma once
// The menus' pictures, read from the asset folder once per run and shared by every instance.

#include "engine/core/Event.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Toggle.h"
#include "widgets/TemplateKit.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ZAV::Runtime::Core::UI {

class MenuArt {
public:
    explicit MenuArt(std::filesystem::path artFolder) : _folder(std::move(artFolder)) {}
    // "icons/gear" is art/icons/gear.svg; null when the file cannot be read.
    std::shared_ptr<Engine::Sprite> Get(const std::string& name);

private:
    std::filesystem::path _folder;
    std::map<std::string, std::shared_ptr<Engine::Sprite>> _sprites;
};

// The template's binding of a button to an action of its element; it lives and dies with the button.
class ClickBinding : public Engine::Component {
public:
    static void Bind(Engine::Button* button, std::function<void()> action);

private:
    Engine::Subscription _subscription;
};

// The root of a full-screen element: a stretched rect, a canvas group and the element.
template <typename T>
T* ElementRoot(Engine::GameObject& root) {
    Kit::StretchRoot(root);
    auto* group = root.AddComponent<Engine::CanvasGroup>();
    auto* element = root.AddComponent<T>();
    element->SetCanvasGroup(group);
    return element;
}

// A tinted button picture with a caption (string-table key) in the game's bold face. Its click sounds and
// vibrates through the template hooks, unless the element's own code plays the click.
Engine::Button* MenuButton(MenuArt& art, Engine::GameObject& parent, const std::string& name, Engine::Vector2 size,
                           Engine::Vector2 position, Engine::Color tint, const std::string& captionKey,
                           float captionSize, Engine::Color captionColor, bool feedbackHooks = true);
// A round icon button (close), with the click's sound and vibration.
Engine::Button* IconButton(MenuArt& art, Engine::GameObject& parent, const std::string& name, const std::string& icon,
                           Engine::Vector2 size, Engine::Vector2 position);
// The click sound and light vibration of a button, as template hooks.
void AddFeedbackHooks(Engine::Button& button);
// A label that keeps the text of `key` in the current language.
Engine::Text* LocalizedLabel(Engine::RectTransform* rect, const std::string& key, float size, Engine::Color color,
                             bool bold = true, Engine::TextAlignH align = Engine::TextAlignH::Center);

namespace MenuPalette {
inline constexpr Engine::Color Panel = Engine::Color::Hex(0xFFF8EC);
inline constexpr Engine::Color PanelBorder = Engine::Color::Hex(0xE7D8BD);
inline constexpr Engine::Color GoldEdge = Engine::Color::Hex(0xB27F00);
inline constexpr Engine::Color Wood = Engine::Color::Hex(0x7A4A26);
inline constexpr Engine::Color WoodHighlight = Engine::Color::Hex(0x9C6233);
inline constexpr Engine::Color WoodShadow = Engine::Color::Hex(0x4E2F18);
inline constexpr Engine::Color Disabled = Engine::Color::Hex(0x9AA39E);
inline constexpr Engine::Color Quit = Engine::Color::Hex(0xF08A7E);
}  // namespace MenuPalette

}  // namespace ZAV::Runtime::Core::UI
