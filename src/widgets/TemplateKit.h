#pragma once
// The few building blocks every template of the game is made of, and the palette of the art direction,
// so the table, the menus and the shared widgets draw with one hand.

#include "engine/render/Color.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <functional>
#include <memory>
#include <string>

namespace ZAV::Runtime::Core::Kit {

namespace Palette {
inline constexpr Engine::Color Felt = Engine::Color::Hex(0x0F5A3C);
inline constexpr Engine::Color FeltSecondaryText = Engine::Color::Hex(0xCFE3D8);
inline constexpr Engine::Color TextOnFelt = Engine::Color::Hex(0xFFFFFF);
inline constexpr Engine::Color PanelText = Engine::Color::Hex(0x2B2118);
inline constexpr Engine::Color PanelCaption = Engine::Color::Hex(0x7A6A55);
inline constexpr Engine::Color Gold = Engine::Color::Hex(0xF5B800);
inline constexpr Engine::Color PlayerAccent = Engine::Color::Hex(0x3D8BFF);
inline constexpr Engine::Color OpponentAccent = Engine::Color::Hex(0xF05A4F);
inline constexpr Engine::Color Backdrop = Engine::Color{0, 0, 0, 148};  // black at 58 %
}  // namespace Palette

using SpriteLookup = std::function<std::shared_ptr<Engine::Sprite>(const std::string& key)>;

// A child rect of `size`, pinned at `anchor` (both anchors on one point) and moved by `position`.
Engine::RectTransform* Rect(Engine::GameObject& parent, const std::string& name, Engine::Vector2 size,
                            Engine::Vector2 position = {0, 0}, Engine::Vector2 anchor = {0.5f, 0.5f});
// A child rect filling its parent.
Engine::RectTransform* Stretch(Engine::GameObject& parent, const std::string& name);
// The root's own rect filling its parent (screens and overlays).
Engine::RectTransform* StretchRoot(Engine::GameObject& root);
// Labels and pictures take no taps unless the caller turns that on: taps belong to buttons.
Engine::Text* Label(Engine::RectTransform* rect, const std::string& text, float size, Engine::Color color,
                    bool bold = true, Engine::TextAlignH align = Engine::TextAlignH::Center);
Engine::Image* Picture(Engine::RectTransform* rect, std::shared_ptr<Engine::Sprite> sprite, bool preserveAspect = true);

// A UI element (screen, popup, widget...) on `object`, handed the object's canvas group (added when the
// object has none), so that the element's visibility never depends on a lookup at its first change.
template <typename T>
T* Element(Engine::GameObject& object) {
    auto* group = object.GetComponent<Engine::CanvasGroup>();
    if (!group) group = object.AddComponent<Engine::CanvasGroup>();
    auto* element = object.AddComponent<T>();
    element->SetCanvasGroup(group);
    return element;
}

}  // namespace ZAV::Runtime::Core::Kit
