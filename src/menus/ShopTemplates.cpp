#include "menus/ShopTemplates.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/text/FontAsset.h"
#include "engine/text/SpriteAsset.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "localization/LocalizedRichTextUI.h"
#include "menus/dice/DiceContentViewScreen.h"
#include "menus/dice/DiceItemWidget.h"
#include "menus/dice/InsufficientFundsPopup.h"

namespace ZAV::Runtime::Core::UI {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::RectTransform;
using Engine::Vector2;
using Kit::Label;
using Kit::Picture;
using Kit::Rect;
using Kit::Stretch;
namespace Palette = Kit::Palette;

constexpr Color BODY_TEXT = Color::Hex(0x5A4C3E);
// The button art is gold already: no tint is the primary button, the panel border's cream the secondary.
constexpr Color PRIMARY = Color::Hex(0xFFFFFF);
constexpr Color SECONDARY = Color::Hex(0xE7D8BD);

template <typename T>
T* ElementRoot(GameObject& root) {
    Kit::StretchRoot(root);
    auto* group = root.AddComponent<Engine::CanvasGroup>();
    auto* element = root.AddComponent<T>();
    element->SetCanvasGroup(group);
    return element;
}

Engine::Text* LocalizedLabel(RectTransform* rect, const char* key, float size, Color color, bool bold = true) {
    auto* label = Label(rect, "", size, color, bold);
    rect->GetGameObject().AddComponent<Localization::LocalizedRichTextUI>(key);
    return label;
}

// A 9-sliced game button tinted `tint`, with its caption as a child label named "Caption".
Engine::Button* GameButton(GameObject& parent, const std::string& name, Vector2 size, Vector2 position, Color tint,
                           const Kit::SpriteLookup& sprites, Vector2 anchor = {0.5f, 0.5f}) {
    auto* rect = Rect(parent, name, size, position, anchor);
    auto* image = Picture(rect, sprites("art/ui/button"), false);
    image->SetColor(tint);
    image->SetRaycastTarget(true);
    auto* button = rect->GetGameObject().AddComponent<Engine::Button>();
    button->SetTargetGraphic(image);
    return button;
}

// Inline <sprite=0> in the game's texts is the coin; a font without a sprite set gets one with it.
void GiveCoinSprite(Engine::Text* label, const Kit::SpriteLookup& sprites) {
    auto font = label->Font();
    if (!font) {
        auto* system = Engine::CanvasSystem::Current();
        if (system == nullptr) return;
        font = system->DefaultFont();
        label->SetFont(font);
    }
    if (!font || (font->Sprites() && font->Sprites()->Count() > 0)) return;
    auto set = std::make_shared<Engine::SpriteAsset>();
    set->Add(sprites("art/ui/coin"));
    font->SetSprites(std::move(set));
}

void BuildDiceItem(GameObject& root, const Kit::SpriteLookup& sprites) {
    auto* rect = root.AddComponent<RectTransform>();
    rect->SetSizeDelta({960, 220});
    root.AddComponent<Engine::CanvasGroup>();
    auto* cell = root.AddComponent<Widgets::DiceItemWidget>();
    Picture(Stretch(root, "Back"), sprites("art/ui/panel"), false)->SetColor(Color{255, 255, 255, 240});
    auto* picture = Picture(Rect(root, "Dice", {170, 170}, {130, 0}, {0, 0.5f}), nullptr);
    auto* buy = GameButton(root, "BuyButton", {330, 130}, {-200, 0}, PRIMARY, sprites, {1, 0.5f});
    auto* select = GameButton(root, "SelectButton", {330, 130}, {-200, 0}, SECONDARY, sprites, {1, 0.5f});
    // One label over both buttons: the price on the buy button, "Select" on the select button, "In Use"
    // alone when neither shows.
    auto* label = Label(Rect(root, "Label", {330, 130}, {-200, 0}, {1, 0.5f}), "", 50, Palette::PanelText);
    label->SetRichText(true);
    GiveCoinSprite(label, sprites);
    cell->SetParts(picture, buy, label, select);
}

void BuildDicePage(GameObject& root, const Kit::SpriteLookup& sprites,
                   std::shared_ptr<const Engine::Template> cellTemplate) {
    auto* page = ElementRoot<Screens::DiceContentViewScreen>(root);
    page->SetDiceItemTemplate(std::move(cellTemplate));
    page->SetSprites(sprites);
    LocalizedLabel(Rect(root, "Title", {900, 110}, {0, -330}, {0.5f, 1}), "ui_dice_title", 76, Palette::TextOnFelt);

    // The list scrolls between the title and the tab bar.
    auto* viewport = Stretch(root, "Viewport");
    viewport->SetOffsetMin({0, 260});
    viewport->SetOffsetMax({0, -400});
    viewport->GetGameObject().AddComponent<Engine::RectMask>();
    viewport->GetGameObject().AddComponent<Engine::Image>()->SetColor(Color{0, 0, 0, 0});
    auto* content = Rect(viewport->GetGameObject(), "Content", {1080, 0}, {0, 0}, {0.5f, 1});
    content->SetPivot({0.5f, 1});
    auto* layout = content->GetGameObject().AddComponent<Engine::LayoutGroup>();
    layout->SetAxis(Engine::LayoutGroup::Axis::Vertical);
    layout->SetSpacing(24);
    layout->SetPadding({60, 60, 10, 40});
    layout->SetChildAlignment({0.5f, 0});
    layout->SetFitContent(true);
    auto* scroll = viewport->GetGameObject().AddComponent<Engine::ScrollRect>();
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
    page->SetDiceListRoot(content);
}

void BuildInsufficientFunds(GameObject& root, const Kit::SpriteLookup& sprites) {
    auto* popup = ElementRoot<Displays::Popups::InsufficientFundsPopup>(root);
    popup->SetTransparentColor(Palette::Backdrop);
    auto* window = Rect(root, "Window", {880, 640});
    Picture(Stretch(window->GetGameObject(), "Back"), sprites("art/ui/panel"), false)->SetRaycastTarget(true);
    popup->SetPunchPanel(window);
    Picture(Rect(window->GetGameObject(), "Coin", {130, 130}, {0, 215}), sprites("art/ui/coin"));
    LocalizedLabel(Rect(window->GetGameObject(), "Title", {800, 90}, {0, 100}), "ui_insufficient_funds_title", 60,
                   Palette::PanelText);
    auto* body = LocalizedLabel(Rect(window->GetGameObject(), "Body", {780, 150}, {0, -20}),
                                "ui_insufficient_funds_message", 38, BODY_TEXT, false);
    body->SetWrapping(true);
    auto* ok = GameButton(window->GetGameObject(), "OkButton", {340, 130}, {-190, -205}, SECONDARY, sprites);
    LocalizedLabel(Stretch(ok->GetGameObject(), "Caption"), "ui_ok", 48, Palette::PanelText);
    auto* shop = GameButton(window->GetGameObject(), "ShopButton", {340, 130}, {190, -205}, PRIMARY, sprites);
    LocalizedLabel(Stretch(shop->GetGameObject(), "Caption"), "ui_go_to_shop", 44, Palette::PanelText);
    popup->SetButtons(ok, shop);
}

}  // namespace

const std::vector<std::string>& ShopTemplateArtKeys() {
    static const std::vector<std::string> keys = {"art/ui/panel", "art/ui/button", "art/ui/coin"};
    return keys;
}

void RegisterShopTemplates(Engine::TemplateRegistry& registry, Kit::SpriteLookup sprites) {
    auto lookup = [sprites](const std::string& key) { return sprites ? sprites(key) : nullptr; };
    auto cell = registry.Register(ShopTemplateKeys::DiceItem, "DiceItemWidget",
                                  [lookup](GameObject& root) { BuildDiceItem(root, lookup); });
    registry.Register(ShopTemplateKeys::DicePage, "DiceContentViewScreen",
                      [lookup, cell](GameObject& root) { BuildDicePage(root, lookup, cell); });
    registry.Register(ShopTemplateKeys::InsufficientFundsPopup, "InsufficientFundsPopup",
                      [lookup](GameObject& root) { BuildInsufficientFunds(root, lookup); });
}

}  // namespace ZAV::Runtime::Core::UI
