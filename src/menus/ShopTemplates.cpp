/*
 * Builds the object trees of the dice page, the shop page, their list rows, popups and overlays in
 * code. A builder starts from a bare root, adds the component that runs it, hangs rects, pictures,
 * labels and buttons below, and hands over the pieces that component has to change or listen to.
 * RegisterShopTemplates stores the builders under their keys, to run when a template is built. The
 * two page builders are shared by the page templates and outside callers, and the shop's also
 * fills the shop overlay. Pages look their row templates up in the registry while being built, so
 * the rows must be registered by then.
 */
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
#include "engine/ui/Text.h"
#include "localization/LocalizedRichTextUI.h"
#include "menus/MenuArt.h"
#include "menus/dice/DiceContentViewScreen.h"
#include "menus/dice/DiceItemWidget.h"
#include "menus/dice/InsufficientFundsPopup.h"
#include "menus/shop/CheckoutDialog.h"
#include "menus/shop/ShopGoldItemWidget.h"
#include "menus/shop/ShopInfoOverlay.h"
#include "menus/shop/ShopOverlay.h"
#include "menus/shop/ShopPanel.h"
#include "menus/shop/ShopPromoItemWidget.h"
#include "menus/shop/TabbedShopContentScreen.h"
#include "ui/tabs/AxisForwardingScrollView.h"
#include "widgets/WidgetTemplates.h"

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
constexpr Color SECONDARY = MenuPalette::PanelBorder;
// White icons take the gold's dark edge on the cream panels.
constexpr Color ICON_ON_PANEL = MenuPalette::GoldEdge;

// A column that stacks its children top down and grows to hold them.
Engine::LayoutGroup* Column(RectTransform* rect, float spacing) {
    // The pivot on the top edge makes the rect grow downward only. A column made with height 0
    // that grows to 500 keeps its top where it was placed; with a centred pivot it would also rise
    // by 250.
    rect->SetPivot({0.5f, 1});
    auto* layout = rect->GetGameObject().AddComponent<Engine::LayoutGroup>();
    layout->SetAxis(Engine::LayoutGroup::Axis::Vertical);
    layout->SetSpacing(spacing);
    layout->SetChildAlignment({0.5f, 0});
    // Callers create the column with height 0 and rely on this to give it its real height, also
    // when one column stands inside another.
    layout->SetFitContent(true);
    return layout;
}

// A 9-sliced game button tinted `tint`, with its caption as a child label named "Caption".
Engine::Button* GameButton(GameObject& parent, const std::string& name, Vector2 size, Vector2 position, Color tint,
                           const Kit::SpriteLookup& sprites, Vector2 anchor = {0.5f, 0.5f}) {
    // The position is that of the button's centre, measured from the anchor point of the parent.
    // With anchor {1, 0.5}, width 330 and x -200, the button spans from 365 to 35 units left of
    // the parent's right edge.
    auto* rect = Rect(parent, name, size, position, anchor);
    auto* image = Picture(rect, sprites("art/ui/button"), false);
    image->SetColor(tint);
    // Taps reach the button through its picture, so the picture has to take part in hit testing.
    // Captions and prices are added by the caller as children of the returned button.
    image->SetRaycastTarget(true);
    auto* button = rect->GetGameObject().AddComponent<Engine::Button>();
    button->SetTargetGraphic(image);
    return button;
}

// Inline <sprite=0> in the game's texts is the coin; a font without a sprite set gets one with it.
void GiveCoinSprite(Engine::Text* label, const Kit::SpriteLookup& sprites) {
    // A label without a font of its own is given the default font here, so that the sprite set
    // added below belongs to the font the label really draws with. With no canvas system there is
    // no default to take, and the label is left as it was.
    auto font = label->Font();
    if (!font) {
        auto* system = Engine::CanvasSystem::Current();
        if (system == nullptr) return;
        font = system->DefaultFont();
        label->SetFont(font);
    }
    // The set goes on the font, not on the label, so other labels with the same font object share
    // it. That is why a font that already has sprites is left alone: the coin is added once, and a
    // set that came with the font keeps its own sprite 0.
    if (!font || (font->Sprites() && font->Sprites()->Count() > 0)) return;
    auto set = std::make_shared<Engine::SpriteAsset>();
    // The first sprite added gets index 0, the one the texts ask for; anything added ahead of the
    // coin would take its place.
    set->Add(sprites("art/ui/coin"));
    font->SetSprites(std::move(set));
}

// A row 960 wide, which is the list's 1080 less its side paddings. The two buttons share one place
// on the right, and the cell is handed both, along with the label, to show what fits the die's
// state.
void BuildDiceItem(GameObject& root, const Kit::SpriteLookup& sprites) {
    auto* rect = root.AddComponent<RectTransform>();
    rect->SetSizeDelta({960, 220});
    auto* cell = Kit::Element<Widgets::DiceItemWidget>(root);
    Picture(Stretch(root, "Back"), sprites("art/ui/panel"), false)->SetColor(Color{255, 255, 255, 240});
    // The picture starts empty because the template serves all dice; the page passes the sprite of
    // each die when it configures the row.
    auto* picture = Picture(Rect(root, "Dice", {170, 170}, {130, 0}, {0, 0.5f}), nullptr);
    auto* buy = GameButton(root, "BuyButton", {330, 130}, {-200, 0}, PRIMARY, sprites, {1, 0.5f});
    auto* select = GameButton(root, "SelectButton", {330, 130}, {-200, 0}, SECONDARY, sprites, {1, 0.5f});
    // One label over both buttons: the price on the buy button, "Select" on the select button, "In Use"
    // alone when neither shows.
    auto* label = Label(Rect(root, "Label", {330, 130}, {-200, 0}, {1, 0.5f}), "", 50, Palette::PanelText);
    // Without rich text the sprite tag in a price would be drawn as plain letters.
    label->SetRichText(true);
    GiveCoinSprite(label, sprites);
    cell->SetParts(picture, buy, label, select);
}

}  // namespace

// Fills a page object the caller has already given its screen component. Everything is placed from
// the layout: with the default top of 330, the title's centre lies 385 below the page's top edge,
// and as it is 110 high it starts exactly at 330.
void BuildDicePageContents(Screens::DiceContentViewScreen& page, GameObject& root, const Kit::SpriteLookup& sprites,
                           const Engine::TemplateRegistry& registry, PageLayout layout) {
    // A page built without this template or without the list root below shows no rows, since the
    // screen tests both before it builds its list.
    page.SetDiceItemTemplate(registry.Find(ShopTemplateKeys::DiceItem));
    page.SetSprites(sprites);
    LocalizedLabel(Rect(root, "Title", {500, 110}, {310, -layout.top - 55}, {0, 1}), "ui_dice_title", 76,
                   Palette::TextOnFelt)
        ->SetAlignment(Engine::TextAlignH::Left, Engine::TextAlignV::Middle);
    // Without its own balance the page is left with no widget from here, and the caller may hand
    // it one that stands elsewhere.
    if (layout.ownBalance) {
        auto* balanceRect = Rect(root, "Balance", {300, 96}, {-200, -layout.top - 55}, {1, 1});
        page.SetBalanceWidget(BuildBalanceWidget(balanceRect->GetGameObject(), sprites));
    }

    // The list scrolls between the title and the bottom.
    auto* viewport = Stretch(root, "Viewport");
    // Offsets of a stretched rect are counted from the parent's corners, so the lower one is
    // positive and the upper one negative to move inward. By default the list ends 260 above the
    // bottom and starts 330 + 130 = 460 below the top, 20 under the title.
    viewport->SetOffsetMin({0, layout.bottom});
    viewport->SetOffsetMax({0, -layout.top - 130});
    viewport->GetGameObject().AddComponent<Engine::RectMask>();
    viewport->GetGameObject().AddComponent<Engine::Image>()->SetColor(Color{0, 0, 0, 0});
    auto* content = Rect(viewport->GetGameObject(), "Content", {1080, 0}, {0, 0}, {0.5f, 1});
    // The side paddings of 60 leave 1080 - 120 = 960, the width of the rows, and line their left
    // edge up with the title, whose edge is at 310 - 250 = 60.
    Column(content, 24)->SetPadding({60, 60, 10, 40});
    auto* scroll = viewport->GetGameObject().AddComponent<Services::AxisForwardingScrollView>();
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
    // The page creates its rows as children of this rect, so it must be the column itself: the
    // column stacks them and its height is what the scroll view moves.
    page.SetDiceListRoot(content);
}

namespace {

// A fixed window in the middle of a dimmed screen. The window, not the root, is handed over as the
// punch panel, so the backdrop is not part of it.
void BuildInsufficientFunds(GameObject& root, const Kit::SpriteLookup& sprites) {
    auto* popup = ElementRoot<Displays::Popups::InsufficientFundsPopup>(root);
    popup->SetTransparentColor(Palette::Backdrop);
    auto* window = Rect(root, "Window", {880, 640});
    // The panel takes the taps that land between the buttons, so they do not fall through to what
    // lies behind the window.
    Picture(Stretch(window->GetGameObject(), "Back"), sprites("art/ui/panel"), false)->SetRaycastTarget(true);
    popup->SetPunchPanel(window);
    Picture(Rect(window->GetGameObject(), "Coin", {130, 130}, {0, 215}), sprites("art/ui/coin"));
    LocalizedLabel(Rect(window->GetGameObject(), "Title", {800, 90}, {0, 100}), "ui_insufficient_funds_title", 60,
                   Palette::PanelText);
    auto* body = LocalizedLabel(Rect(window->GetGameObject(), "Body", {780, 150}, {0, -20}),
                                "ui_insufficient_funds_message", 38, BODY_TEXT, false);
    body->SetWrapping(true);
    // Both buttons are 340 wide with centres 190 either side of the middle, which leaves a gap of
    // 2 * (190 - 170) = 40 between them.
    auto* ok = GameButton(window->GetGameObject(), "OkButton", {340, 130}, {-190, -205}, SECONDARY, sprites);
    LocalizedLabel(Stretch(ok->GetGameObject(), "Caption"), "ui_ok", 48, Palette::PanelText);
    auto* shop = GameButton(window->GetGameObject(), "ShopButton", {340, 130}, {190, -205}, PRIMARY, sprites);
    LocalizedLabel(Stretch(shop->GetGameObject(), "Caption"), "ui_go_to_shop", 44, Palette::PanelText);
    // Both arguments are plain buttons, so the compiler would not notice a swap: the dismissing
    // one goes first, the one that leads to the shop second.
    popup->SetButtons(ok, shop);
}

// As wide as the rows and aligned left, so the text starts at their left edge. No position is
// given because the parent column places it.
Engine::Text* SectionTitle(GameObject& parent, const std::string& name, const char* key) {
    auto* label = LocalizedLabel(Rect(parent, name, {960, 90}), key, 50, Palette::TextOnFelt);
    label->SetAlignment(Engine::TextAlignH::Left, Engine::TextAlignV::Middle);
    return label;
}

// The row is laid out from both ends: the icon covers 40 to 190 from the left, the texts 210 to
// 630, and the button starts at 960 - 165 - 130 = 665. A wider text box would run under the
// button.
void BuildPromoItem(GameObject& root, const Kit::SpriteLookup& sprites) {
    auto* rect = root.AddComponent<RectTransform>();
    rect->SetSizeDelta({960, 200});
    auto* cell = Kit::Element<Widgets::ShopPromoItemWidget>(root);
    // The cell keeps the lookup because the icon below is created without a sprite; which one it
    // shows depends on the item the row is given.
    cell->SetSprites(sprites);
    Picture(Stretch(root, "Back"), sprites("art/ui/panel"), false)->SetColor(Color{255, 255, 255, 240});
    auto* icon = Picture(Rect(root, "Icon", {150, 150}, {115, 0}, {0, 0.5f}), nullptr);
    auto* title = Label(Rect(root, "Title", {420, 70}, {420, 30}, {0, 0.5f}), "", 46, Palette::PanelText, true,
                        Engine::TextAlignH::Left);
    auto* countdown = Label(Rect(root, "Countdown", {420, 60}, {420, -38}, {0, 0.5f}), "", 38, Palette::PanelCaption,
                            true, Engine::TextAlignH::Left);
    auto* button = GameButton(root, "ClaimButton", {260, 120}, {-165, 0}, PRIMARY, sprites, {1, 0.5f});
    LocalizedLabel(Stretch(button->GetGameObject(), "Caption"), "ui_shop_claim", 44, Palette::PanelText);
    // The title and countdown are both labels and the order alone tells them apart. The special
    // offer's builder fills the same four parts in the same order.
    cell->SetParts(button, icon, title, countdown);
}

// One gold pack: picture on the left, coin and amount in the middle with the ribbon below, buy
// button on the right. Amount, ribbon, badge and price are placeholders whose texts come from the
// cell.
void BuildGoldItem(GameObject& root, const Kit::SpriteLookup& sprites) {
    auto* rect = root.AddComponent<RectTransform>();
    rect->SetSizeDelta({960, 230});
    auto* cell = Kit::Element<Widgets::ShopGoldItemWidget>(root);
    cell->SetSprites(sprites);
    Picture(Stretch(root, "Back"), sprites("art/ui/panel"), false)->SetColor(Color{255, 255, 255, 240});
    Widgets::ShopGoldItemWidget::Parts parts;
    // The rect is handed over as well as the image on it, so the cell can change the icon's
    // placement and its sprite separately.
    parts.iconTransform = Rect(root, "Icon", {180, 180}, {130, 0}, {0, 0.5f});
    parts.icon = Picture(parts.iconTransform, nullptr);
    auto* coin = Rect(root, "Coin", {64, 64}, {290, 10}, {0, 0.5f});
    Picture(coin, sprites("art/ui/coin"));
    // The box is centred at 490 and 300 wide, so the left-aligned number starts at 340, just right
    // of the coin, which ends at 290 + 32 = 322.
    parts.amount = Label(Rect(root, "Amount", {300, 80}, {490, 10}, {0, 0.5f}), "0", 60, Palette::PanelText, true,
                         Engine::TextAlignH::Left);
    // The ribbon under the amount names the pack's place in the range.
    auto* ribbon = Rect(root, "Ribbon", {300, 50}, {410, -60}, {0, 0.5f});
    parts.ribbon = Label(Stretch(ribbon->GetGameObject(), "Text"), "", 32, Palette::OpponentAccent, true,
                         Engine::TextAlignH::Left);
    // Hung on the row's top left corner: centred 45 below the edge and 110 high, it sticks out 10
    // above the row. It is created after the icon so that it lies over the icon's corner.
    auto* badge = Rect(root, "Badge", {110, 110}, {55, -45}, {0, 1});
    Picture(Stretch(badge->GetGameObject(), "Star"), sprites("art/shop/badge"));
    parts.badge = Label(Stretch(badge->GetGameObject(), "Text"), "", 32, Palette::TextOnFelt);
    parts.button = GameButton(root, "BuyButton", {260, 120}, {-165, -10}, PRIMARY, sprites, {1, 0.5f});
    // The price takes the place of a caption and is a plain label, not a localized one, because
    // its text comes from the product and not from a key.
    parts.price = Label(Stretch(parts.button->GetGameObject(), "Price"), "", 44, Palette::PanelText);
    cell->SetParts(parts);
}

// The same cell class as the promo row with another look, so both kinds of row take the same data
// and differ only in the tree built here.
void BuildSpecialItem(GameObject& root, const Kit::SpriteLookup& sprites) {
    auto* rect = root.AddComponent<RectTransform>();
    rect->SetSizeDelta({960, 240});
    auto* cell = Kit::Element<Widgets::ShopPromoItemWidget>(root);
    // The whole banner is the tap target.
    auto* back = Picture(Stretch(root, "Back"), sprites("art/ui/panel"), false);
    back->SetColor(Color::Hex(0xFFE9A8));
    back->SetRaycastTarget(true);
    // The button sits on the root and uses the back panel as its graphic, so the icon and texts on
    // top need no buttons of their own.
    auto* button = root.AddComponent<Engine::Button>();
    button->SetTargetGraphic(back);
    auto* icon = Picture(Rect(root, "Icon", {180, 180}, {130, 0}, {0, 0.5f}), nullptr);
    auto* title = Label(Rect(root, "Title", {640, 120}, {560, 0}, {0, 0.5f}), "", 54, Palette::PanelText, true,
                        Engine::TextAlignH::Left);
    auto* countdown = Label(Rect(root, "Countdown", {400, 50}, {0, -80}), "", 34, Palette::PanelCaption);
    cell->SetParts(button, icon, title, countdown);
}

}  // namespace

// Builds the title, the optional balance, one scrolling column with three sections, and the cover
// for a running purchase. The catalogue and the store products are passed on as they are, even
// when the pointers are empty.
void BuildShopPageContents(Screens::TabbedShopContentScreen& shopPage, GameObject& root,
                           const Kit::SpriteLookup& sprites, const ShopTemplateData& data,
                           const Engine::TemplateRegistry& registry, PageLayout layout) {
    auto* page = &shopPage;
    page->SetCatalog(data.catalog);
    page->SetSprites(sprites);
    // The title stands left, level with the section titles, and leaves the right for the balance.
    LocalizedLabel(Rect(root, "Title", {500, 110}, {310, -layout.top - 55}, {0, 1}), "ui_shop_title", 76,
                   Palette::TextOnFelt)
        ->SetAlignment(Engine::TextAlignH::Left, Engine::TextAlignV::Middle);
    if (layout.ownBalance) {
        // The distance is to the balance's centre. With the default 200 its right edge is 200 -
        // 150 = 50 from the page's edge; a caller with something in that corner passes a larger
        // value.
        auto* balanceRect = Rect(root, "Balance", {300, 96}, {-layout.balanceRight, -layout.top - 55}, {1, 1});
        page->SetBalanceWidget(BuildBalanceWidget(balanceRect->GetGameObject(), sprites));
    }

    auto* viewport = Stretch(root, "Viewport");
    viewport->SetOffsetMin({0, layout.bottom});
    viewport->SetOffsetMax({0, -layout.top - 130});
    viewport->GetGameObject().AddComponent<Engine::RectMask>();
    viewport->GetGameObject().AddComponent<Engine::Image>()->SetColor(Color{0, 0, 0, 0});
    auto* content = Rect(viewport->GetGameObject(), "Content", {1080, 0}, {0, 0}, {0.5f, 1});
    // The height of this column follows its sections, whose heights follow their rows, so rows
    // added later lengthen the scroll range without further work here.
    Column(content, 28)->SetPadding({60, 60, 10, 60});
    auto* scroll = viewport->GetGameObject().AddComponent<Services::AxisForwardingScrollView>();
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
    // Besides the sections the page gets the scroll view itself, which lets it move the list.
    page->SetScrollRect(scroll);

    // An empty inner column that the page or the gold panel fills later. Rows in it stand 24
    // apart, while titles and sections stand 28 apart in the outer column.
    auto section = [&](const char* name) {
        auto* rect = Rect(content->GetGameObject(), name, {960, 0});
        Column(rect, 24);
        return rect;
    };
    // The outer column stacks in order of creation, so the order of these calls is the order on
    // screen: special offers, free gold, gold packs.
    SectionTitle(content->GetGameObject(), "SpecialTitle", "ui_shop_special_offers");
    page->SetSpecialItems(section("SpecialItems"), registry.Find(ShopTemplateKeys::ShopSpecialItem));
    SectionTitle(content->GetGameObject(), "PromoTitle", "ui_shop_free_gold");
    page->SetPromoItems(section("PromoItems"), registry.Find(ShopTemplateKeys::ShopPromoItem));
    SectionTitle(content->GetGameObject(), "GoldTitle", "ui_shop_gold_packs");
    auto* goldRect = section("GoldItems");
    auto* panel = goldRect->GetGameObject().AddComponent<ShopPanel>();
    // The gold section serves as both rects the panel asks for, and the panel sits on that same
    // object. Unlike the other two sections, this one is filled through the panel and not by the
    // page directly.
    panel->SetParts(goldRect, goldRect, registry.Find(ShopTemplateKeys::ShopGoldItem));
    page->SetGoldPanel(panel);
    page->SetIapConfig(data.iapConfig);

    // Over everything while a purchase runs: it takes the taps so that nothing is bought twice.
    auto* loading = Stretch(root, "Loading");
    // As the last child of the root it lies in front of the title, the balance and the list;
    // pieces added to the page after it would not be covered.
    auto* dim = loading->GetGameObject().AddComponent<Engine::Image>();
    dim->SetColor(Palette::Backdrop);
    dim->SetRaycastTarget(true);
    LocalizedLabel(Rect(loading->GetGameObject(), "Label", {800, 100}), "ui_loading", 56, Palette::TextOnFelt);
    // Hidden until the page switches it on, or the page would open dimmed and deaf to taps. The
    // object is handed over because it is the whole cover, label included, that is switched.
    loading->GetGameObject().SetActive(false);
    page->SetLoadingPanel(&loading->GetGameObject());
}

namespace {

// Puts a complete shop page inside a frame on a dimmed screen. It goes through the same content
// builder as the page template, so changes to the page show in both places.
void BuildShopOverlay(GameObject& root, const Kit::SpriteLookup& sprites, const ShopTemplateData& data,
                      const Engine::TemplateRegistry& registry) {
    auto* overlay = ElementRoot<Overlays::ShopOverlay>(root);
    overlay->SetTransparentColor(Palette::Backdrop);
    auto* frame = Stretch(root, "Frame");
    // The frame keeps 30 units free at the sides and 90 at the top and bottom, where the backdrop
    // shows through.
    frame->SetOffsetMin({30, 90});
    frame->SetOffsetMax({-30, -90});
    auto* felt = Picture(Stretch(frame->GetGameObject(), "Felt"), sprites("art/ui/felt"), false);
    felt->SetRaycastTarget(true);
    overlay->SetPunchPanel(frame);
    // The page is an object of its own because it has its own screen component beside the
    // overlay's on the root. It is created after the felt so that it is drawn over it. Its layout
    // has no room for a top bar: the title starts at the frame's top and the list 130 below it.
    auto* pageObject = Engine::GameObject::Create("ShopPage", &frame->GetGameObject());
    // The frame's close button takes the top right corner, so the balance stands left of it.
    BuildShopPageContents(*ElementRoot<Screens::TabbedShopContentScreen>(*pageObject), *pageObject, sprites, data,
                          registry, {0, 40, true, 320});
    // Created after the page so that it stays on top and can be tapped. It covers 15 to 125 from
    // the right edge, and the balance, centred at 320 and 300 wide, ends at 170, which leaves 45
    // between them.
    auto* close = Rect(frame->GetGameObject(), "CloseButton", {110, 110}, {-70, -70}, {1, 1});
    auto* closeImage = Picture(close, sprites("art/icons/close"));
    closeImage->SetRaycastTarget(true);
    auto* closeButton = close->GetGameObject().AddComponent<Engine::Button>();
    closeButton->SetTargetGraphic(closeImage);
    overlay->SetCloseButton(closeButton);
}

// A small window with an icon and one text. The text is empty here and handed to the overlay, so
// one template serves different explanations.
void BuildShopInfoOverlay(GameObject& root, const Kit::SpriteLookup& sprites) {
    auto* overlay = ElementRoot<Displays::Overlays::ShopInfoOverlay>(root);
    overlay->SetTransparentColor(Palette::Backdrop);
    auto* window = Rect(root, "Window", {860, 480});
    Picture(Stretch(window->GetGameObject(), "Back"), sprites("art/ui/panel"), false)->SetRaycastTarget(true);
    overlay->SetPunchPanel(window);
    Picture(Rect(window->GetGameObject(), "Icon", {120, 120}, {0, 140}), sprites("art/icons/shop_bag"))
        ->SetColor(ICON_ON_PANEL);
    auto* text = Label(Rect(window->GetGameObject(), "Description", {740, 220}, {0, -60}), "", 42, Palette::PanelText);
    // The description's length is not known here, so it has to break into lines within its 740
    // units.
    text->SetWrapping(true);
    overlay->SetDescriptionText(text);
    // The centre is only 20 in from the corner and half the size is 50, so the button hangs 30
    // over the window's edges on purpose of its placement at the corner.
    auto* close = Rect(window->GetGameObject(), "CloseButton", {100, 100}, {-20, -20}, {1, 1});
    auto* closeImage = Picture(close, sprites("art/icons/close"));
    closeImage->SetRaycastTarget(true);
    auto* closeButton = close->GetGameObject().AddComponent<Engine::Button>();
    closeButton->SetTargetGraphic(closeImage);
    overlay->SetCloseButton(closeButton);
}

// The window that asks before a purchase: item and price are filled in by the popup, everything
// else is fixed. Its three buttons report three different answers, so they are handed over by name
// in a struct.
void BuildCheckoutPopup(GameObject& root, const Kit::SpriteLookup& sprites) {
    auto* popup = ElementRoot<Displays::Popups::CheckoutPopup>(root);
    popup->SetTransparentColor(Palette::Backdrop);
    auto* window = Rect(root, "Window", {940, 720});
    Picture(Stretch(window->GetGameObject(), "Back"), sprites("art/ui/panel"), false)->SetRaycastTarget(true);
    popup->SetPunchPanel(window);
    auto& w = window->GetGameObject();
    LocalizedLabel(Rect(w, "Title", {800, 90}, {0, 270}), "ui_checkout_title", 58, Palette::PanelText);
    Picture(Rect(w, "Icon", {120, 120}, {0, 155}), sprites("art/icons/shop_bag"))->SetColor(ICON_ON_PANEL);
    Displays::Popups::CheckoutPopup::Parts parts;
    parts.item = Label(Rect(w, "Item", {800, 80}, {0, 55}), "", 48, Palette::PanelText);
    parts.price = Label(Rect(w, "Price", {800, 80}, {0, -25}), "", 56, MenuPalette::GoldEdge);
    auto* note = LocalizedLabel(Rect(w, "Note", {800, 60}, {0, -95}), "ui_checkout_note", 30, BODY_TEXT, false);
    note->SetWrapping(true);
    // Captions keep clear of their button's rounded ends; a longer word shrinks within that.
    const auto caption = [](Engine::Button* button) { return Rect(button->GetGameObject(), "Caption", {224, 120}); };
    // Three buttons 240 wide with centres 265 apart leave gaps of 25. Together they reach from
    // -385 to 385, inside the window's half width of 470.
    parts.cancel = GameButton(w, "CancelButton", {240, 120}, {-265, -240}, SECONDARY, sprites);
    LocalizedLabel(caption(parts.cancel), "ui_checkout_cancel", 40, Palette::PanelText);
    parts.decline = GameButton(w, "DeclineButton", {240, 120}, {0, -240}, Color::Hex(0xFF9C94), sprites);
    LocalizedLabel(caption(parts.decline), "ui_checkout_decline", 40, Palette::PanelText);
    parts.buy = GameButton(w, "BuyButton", {240, 120}, {265, -240}, PRIMARY, sprites);
    LocalizedLabel(caption(parts.buy), "ui_checkout_buy", 44, Palette::PanelText);
    popup->SetParts(parts);
}

}  // namespace

// Keep this in step with the keys the builders name: a caller that loads by this list would not
// load a key left out, and that picture would stay empty. The list is made on the first call and
// lives until the program ends, so the reference can be kept.
const std::vector<std::string>& ShopTemplateArtKeys() {
    static const std::vector<std::string> keys = {"art/ui/panel",        "art/ui/button",        "art/ui/coin",
                                                  "art/ui/felt",         "art/icons/close",      "art/icons/shop_bag",
                                                  "art/shop/gold_small", "art/shop/gold_medium", "art/shop/gold_large",
                                                  "art/shop/gold_chest", "art/shop/gift",        "art/shop/badge"};
    return keys;
}

// The lookup is wrapped so that an empty one answers null for each key. The builders, and the
// pages and cells they pass it to, can then call it without testing it first.
void RegisterShopTemplates(Engine::TemplateRegistry& registry, Kit::SpriteLookup sprites, ShopTemplateData data) {
    auto lookup = [sprites](const std::string& key) { return sprites ? sprites(key) : nullptr; };
    // The cells are found when a page is built, so a registry that replaces them is followed.
    const Engine::TemplateRegistry* cells = &registry;
    registry.Register(ShopTemplateKeys::DiceItem, "DiceItemWidget",
                      [lookup](GameObject& root) { BuildDiceItem(root, lookup); });
    // The lambda keeps a pointer to the registry, not a copy, so the registry must stay alive and
    // at the same address for as long as pages can be built. The empty layout at the end stands
    // for the defaults, which suit a full page.
    registry.Register(ShopTemplateKeys::DicePage, "DiceContentViewScreen", [lookup, cells](GameObject& root) {
        BuildDicePageContents(*ElementRoot<Screens::DiceContentViewScreen>(root), root, lookup, *cells, {});
    });
    registry.Register(ShopTemplateKeys::InsufficientFundsPopup, "InsufficientFundsPopup",
                      [lookup](GameObject& root) { BuildInsufficientFunds(root, lookup); });
    registry.Register(ShopTemplateKeys::ShopPromoItem, "ShopPromoItemWidget",
                      [lookup](GameObject& root) { BuildPromoItem(root, lookup); });
    registry.Register(ShopTemplateKeys::ShopGoldItem, "ShopGoldItemWidget",
                      [lookup](GameObject& root) { BuildGoldItem(root, lookup); });
    // Registered with the promo row's widget name, since the component is the same; only the key
    // tells the two looks apart.
    registry.Register(ShopTemplateKeys::ShopSpecialItem, "ShopPromoItemWidget",
                      [lookup](GameObject& root) { BuildSpecialItem(root, lookup); });
    // The data is copied into this lambda and into the overlay's, but the copies share the same
    // catalogue and product objects through their pointers.
    registry.Register(ShopTemplateKeys::ShopPage, "TabbedShopContentScreen", [lookup, data, cells](GameObject& root) {
        BuildShopPageContents(*ElementRoot<Screens::TabbedShopContentScreen>(root), root, lookup, data, *cells, {});
    });
    registry.Register(ShopTemplateKeys::ShopOverlay, "ShopOverlay",
                      [lookup, data, cells](GameObject& root) { BuildShopOverlay(root, lookup, data, *cells); });
    registry.Register(ShopTemplateKeys::ShopInfoOverlay, "ShopInfoOverlay",
                      [lookup](GameObject& root) { BuildShopInfoOverlay(root, lookup); });
    registry.Register(ShopTemplateKeys::CheckoutPopup, "CheckoutPopup",
                      [lookup](GameObject& root) { BuildCheckoutPopup(root, lookup); });
}

}  // namespace ZAV::Runtime::Core::UI
