/*
 * Builds a fixed tree of canvas objects in the constructor and takes it down in the destructor;
 * nothing here updates it in between. Rect and Label do the repeated placing, while the felt is
 * set up by hand because it stretches instead of having a size. The scene keeps a reference to the
 * root alone, and the other objects are created beneath it.
 */
#include "app/PlaceholderScene.h"

#include "engine/core/Application.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace DiceGame {

namespace {
constexpr Engine::Color kFelt = Engine::Color::Hex(0x0F5A3C);
constexpr Engine::Color kFeltEdge = Engine::Color::Hex(0x0A3F2A);
constexpr Engine::Color kTitle = Engine::Color::Hex(0xFFFFFF);
constexpr Engine::Color kSecondary = Engine::Color::Hex(0xCFE3D8);
constexpr Engine::Color kGold = Engine::Color::Hex(0xF5B800);

// Both anchors get the same point, so the size delta is the element's own size and not a margin
// added to a stretched area.
Engine::GameObject* Rect(Engine::GameObject* parent, const char* name, Engine::Vector2 anchor, Engine::Vector2 size) {
    auto* object = Engine::GameObject::Create(name, parent);
    auto* rect = object->AddComponent<Engine::RectTransform>();
    rect->SetAnchorMin(anchor);
    rect->SetAnchorMax(anchor);
    rect->SetSizeDelta(size);
    return object;
}

// The box is 1000 wide and centred horizontally, so callers choose just its vertical anchor and
// height.
void Label(Engine::GameObject* parent, const char* name, const char* text, float anchorY, float height, float size,
           bool bold, Engine::Color color) {
    auto* label = Rect(parent, name, {0.5f, anchorY}, {1000, height})->AddComponent<Engine::Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetBold(bold);
    label->SetColor(color);
    label->SetAlignment(Engine::TextAlignH::Center, Engine::TextAlignV::Middle);
}
}  // namespace

PlaceholderScene::PlaceholderScene(Engine::Application& app) {
    app.SetClearColor(kFeltEdge);

    auto* root = Engine::GameObject::Create("Placeholder");
    _root = root;
    root->AddComponent<Engine::RectTransform>();
    root->AddComponent<Engine::Canvas>();
    root->AddComponent<Engine::CanvasScaler>();

    auto* felt = Engine::GameObject::Create("Felt", root);
    auto* feltRect = felt->AddComponent<Engine::RectTransform>();
    // Anchors at opposite corners with a zero size delta make the felt fill its parent at whatever
    // size that has.
    feltRect->SetAnchorMin({0, 0});
    feltRect->SetAnchorMax({1, 1});
    feltRect->SetSizeDelta({0, 0});
    auto* feltImage = felt->AddComponent<Engine::Image>();
    // The vignette is art; without it the felt is one flat colour.
    feltImage->SetSprite(Engine::Sprite::FromSvgFile(app.AssetFolder() / "art" / "ui" / "felt.svg"));
    if (!feltImage->GetSprite()) feltImage->SetColor(kFelt);

    Label(root, "Title", "Dice Game", 0.6f, 220, 136, true, kTitle);
    // The anchor 0.535 puts the bar between the title at 0.6 and the subtitle at 0.49.
    auto* bar = Rect(root, "Rule", {0.5f, 0.535f}, {432, 8})->AddComponent<Engine::Image>();
    bar->SetColor(kGold);
    Label(root, "Subtitle", "Two boards, twelve tiles", 0.49f, 100, 48, false, kSecondary);
}

PlaceholderScene::~PlaceholderScene() {
    // Get can give null, in which case there is nothing left to destroy.
    if (auto* root = _root.Get()) Engine::GameObject::DestroyImmediate(root);
}

}  // namespace DiceGame
