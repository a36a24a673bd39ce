/*
 * Creates the plain objects that templates are assembled from. Rect and Stretch add a child object
 * and return its rect, which Label and Picture then take to put text or an image on the same
 * object. The returned pointers are for further setup by the caller.
 */
#include "widgets/TemplateKit.h"

namespace ZAV::Runtime::Core::Kit {

Engine::RectTransform* Rect(Engine::GameObject& parent, const std::string& name, Engine::Vector2 size,
                            Engine::Vector2 position, Engine::Vector2 anchor) {
    auto* rect = Engine::GameObject::Create(name, &parent)->AddComponent<Engine::RectTransform>();
    // Both anchors on one point keep the size fixed. With anchor {0, 0.5} and position {46, 0},
    // the centre sits 46 in from the parent's left edge, halfway up.
    rect->SetAnchorMin(anchor);
    rect->SetAnchorMax(anchor);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

Engine::RectTransform* Stretch(Engine::GameObject& parent, const std::string& name) {
    auto* rect = Engine::GameObject::Create(name, &parent)->AddComponent<Engine::RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    // With the anchors on opposite corners the size is a difference from the parent's, so zero
    // means exactly as large.
    rect->SetSizeDelta({0, 0});
    return rect;
}

Engine::RectTransform* StretchRoot(Engine::GameObject& root) {
    // An existing rect is reused, so a root that already has one does not get a second.
    auto* rect = root.GetComponent<Engine::RectTransform>();
    if (!rect) rect = root.AddComponent<Engine::RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    return rect;
}

Engine::Text* Label(Engine::RectTransform* rect, const std::string& text, float size, Engine::Color color, bool bold,
                    Engine::TextAlignH align) {
    auto* label = rect->GetGameObject().AddComponent<Engine::Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetBold(bold);
    label->SetColor(color);
    label->SetAlignment(align, Engine::TextAlignV::Middle);
    label->SetRaycastTarget(false);
    return label;
}

Engine::Image* Picture(Engine::RectTransform* rect, std::shared_ptr<Engine::Sprite> sprite, bool preserveAspect) {
    auto* image = rect->GetGameObject().AddComponent<Engine::Image>();
    image->SetSprite(std::move(sprite));
    image->SetPreserveAspect(preserveAspect);
    image->SetRaycastTarget(false);
    return image;
}

}  // namespace ZAV::Runtime::Core::Kit
