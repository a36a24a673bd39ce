/*
 * Builds the balance widget, the level widget and the coin-flight overlay in code, and registers a
 * builder for each under its template key. A builder fills the root it is given: it adds the
 * widget component, creates the children through the kit, then passes them to the widget's
 * setters. Art comes from a lookup by key, while the pill shapes are drawn from SVG text and
 * shared by the widgets. The texts and amounts set here are starting values.
 */
#include "widgets/WidgetTemplates.h"

#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

namespace ZAV::Runtime::Core {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;
using Kit::Label;
using Kit::Picture;
using Kit::Rect;
using Kit::Stretch;

// Rounded bars drawn once: a dark translucent pill behind the widgets on felt, the bar's track and its
// gold fill with the dark edge of the art direction.
std::shared_ptr<Engine::Sprite> Pill(const char* name, const char* fill, const char* stroke) {
    // The corner radius 28 is half the height of 56, so the ends are full half circles. The inset
    // of 2 leaves room for the outer half of the stroke, 1.5, which would otherwise be cut at the
    // image's edge.
    const std::string svg = std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="60">)") +
                            R"(<rect x="2" y="2" width="296" height="56" rx="28" fill=")" + fill + R"(" stroke=")" +
                            stroke + R"(" stroke-width="3"/></svg>)";
    return Engine::Sprite::FromSvgText(svg, name);
}

const std::shared_ptr<Engine::Sprite>& Backing() {
    // Drawn at the first call and then shared, so more widgets do not mean more copies.
    static const auto sprite = Pill("widget_backing", "#0A3F2A", "#1E7A55");
    return sprite;
}
const std::shared_ptr<Engine::Sprite>& Track() {
    static const auto sprite = Pill("xp_track", "#0A3F2A", "#B27F00");
    return sprite;
}
const std::shared_ptr<Engine::Sprite>& BarFill() {
    static const auto sprite = Pill("xp_fill", "#F5B800", "#B27F00");
    return sprite;
}

void Backdrop(GameObject& root) {
    // Aspect is not preserved, so the 300 by 60 pill stretches to whatever size the root has.
    auto* back = Picture(Stretch(root, "Back"), Backing(), false);
    // White leaves the pill's own colours unchanged; 220 of 255 makes it about 86 % opaque.
    back->SetColor(Color{255, 255, 255, 220});
}

}  // namespace

UI::Widgets::BalanceWidget* BuildBalanceWidget(GameObject& root, const Kit::SpriteLookup& sprites) {
    // An empty lookup gives null sprites instead of a failed call, so the template can be built
    // without art.
    auto sprite = [&sprites](const std::string& key) { return sprites ? sprites(key) : nullptr; };
    auto* widget = Kit::Element<UI::Widgets::BalanceWidget>(root);
    Backdrop(root);
    // The coin covers 4 to 88 from the left edge. Its rect is kept because the widget takes it as
    // the icon's transform.
    auto* coin = Rect(root, "Coin", {84, 84}, {46, 0}, {0, 0.5f});
    Picture(coin, sprite("art/ui/coin"));
    // Rects are placed by their centres: the number's right edge sits 24 in from the pill's.
    auto* amount = Label(Rect(root, "Amount", {190, 70}, {-119, 0}, {1, 0.5f}), "0", 46, Kit::Palette::TextOnFelt, true,
                         Engine::TextAlignH::Right);
    auto* button = root.AddComponent<Engine::Button>();
    widget->SetButton(button);
    widget->SetBalanceText(amount);
    widget->SetIconTransform(coin);
    return widget;
}

UI::Widgets::LevelWidget* BuildLevelWidget(GameObject& root, const Kit::SpriteLookup& sprites) {
    auto sprite = [&sprites](const std::string& key) { return sprites ? sprites(key) : nullptr; };
    auto* widget = Kit::Element<UI::Widgets::LevelWidget>(root);
    Backdrop(root);
    // Centred 44 in and 96 wide, the star reaches 4 past the pill's left edge. The level number is
    // its child and so moves with it.
    auto* star = Rect(root, "Star", {96, 96}, {44, 0}, {0, 0.5f});
    auto* starImage = Picture(star, sprite("art/icons/star"));
    auto* level = Label(Rect(star->GetGameObject(), "Level", {80, 60}, {0, -3}), "1", 34, Kit::Palette::PanelText);
    // In the registered width of 420 the bar runs from 122 to 392, clear of the star that ends at
    // 92. Bar and text are offset by 16 and -22 with heights of 30 and 36, which leaves 5 between
    // them.
    auto* track = Rect(root, "Bar", {270, 30}, {-163, 16}, {1, 0.5f});
    Picture(Stretch(track->GetGameObject(), "Track"), Track(), false);
    auto* fill = Picture(Stretch(track->GetGameObject(), "Fill"), BarFill(), false);
    // The fill covers the whole track and is revealed by its fill amount, not by resizing, so its
    // rounded shape is not squeezed. It starts at 0 to agree with the "0 / 100" text.
    fill->SetType(Engine::Image::Type::Filled);
    fill->SetFillMethod(Engine::FillMethod::Horizontal);
    fill->SetFillAmount(0);
    auto* xp = Rect(root, "Experience", {270, 36}, {-163, -22}, {1, 0.5f});
    auto* xpText = Label(xp, "0 / 100", 28, Kit::Palette::FeltSecondaryText, false);
    widget->SetIcon(starImage);
    widget->SetExperienceBarFill(fill);
    widget->SetExperienceText(xpText);
    widget->SetLevelText(level);
    return widget;
}

MoneyEarnAnimation* BuildMoneyEarnOverlay(GameObject& root, const Kit::SpriteLookup& sprites) {
    auto sprite = [&sprites](const std::string& key) { return sprites ? sprites(key) : nullptr; };
    Kit::StretchRoot(root);
    auto* group = root.AddComponent<Engine::CanvasGroup>();
    auto* overlay = root.AddComponent<MoneyEarnAnimation>();
    overlay->SetCanvasGroup(group);
    overlay->SetFillScreenWithTransparentColor(false);
    overlay->SetCloseOnTap(false);
    overlay->SetBackgroundBlocksRaycasts(false);
    auto pool = [&](const char* name, bool gold) {
        // A parent of zero size in the middle of the overlay, so local zero, where an icon returns
        // after its flight, is this parent's own position.
        auto* parent = Rect(root, name, {0, 0});
        for (int i = 0; i < 12; ++i) {
            auto* iconRect =
                Rect(parent->GetGameObject(), std::string(gold ? "Coin" : "Icon") + std::to_string(i + 1), {76, 76});
            // Product icons start without a sprite; SetImage can supply one later through the
            // image component stored below.
            auto* image = Picture(iconRect, gold ? sprite("art/ui/coin") : nullptr);
            auto* icon = iconRect->GetGameObject().AddComponent<MoneyEarnAnimationObject>();
            icon->SetImageComponent(image);
            // Each icon waits hidden, and PlayAnimation activates it. The parent is hidden
            // separately, so it has to be active too for an icon to be seen.
            iconRect->GetGameObject().SetActive(false);
            if (gold) {
                overlay->AddMoneyObject(icon);
            } else {
                overlay->AddProductObject(icon);
            }
        }
        // Shown only by a flight, so the pool a flight does not use never appears.
        parent->GetGameObject().SetActive(false);
        return parent;
    };
    // Each call makes 12 icons, Coin1 to Coin12 here and Icon1 to Icon12 next, and adds them to
    // the matching list of the overlay.
    overlay->SetGoldParent(pool("Gold", true));
    overlay->SetProductParent(pool("Products", false));
    auto* amount = Label(Rect(root, "Amount", {400, 80}), "+0", 40, Kit::Palette::Gold);
    amount->SetRichText(true);
    amount->GetGameObject().SetActive(false);
    overlay->SetMoneyIncreaseText(amount);
    return overlay;
}

const std::vector<std::string>& WidgetTemplateArtKeys() {
    // These are the art keys the builders above ask for; a new key used there belongs in this list
    // as well.
    static const std::vector<std::string> keys = {"art/ui/coin", "art/icons/star"};
    return keys;
}

void RegisterWidgetTemplates(Engine::TemplateRegistry& registry, Kit::SpriteLookup sprites) {
    // The lookup is captured by value, since the parameter is gone once this function returns
    // while the registered builder may still be called.
    registry.Register(WidgetTemplateKeys::BalanceWidget, "BalanceWidget", [sprites](GameObject& root) {
        root.AddComponent<Engine::RectTransform>()->SetSizeDelta({300, 96});
        BuildBalanceWidget(root, sprites);
    });
    registry.Register(WidgetTemplateKeys::LevelWidget, "LevelWidget", [sprites](GameObject& root) {
        root.AddComponent<Engine::RectTransform>()->SetSizeDelta({420, 96});
        BuildLevelWidget(root, sprites);
    });
    // No size is set here, unlike the two above: StretchRoot gives the overlay its rect and fits
    // it to its parent.
    registry.Register(WidgetTemplateKeys::MoneyEarnOverlay, "MoneyEarnAnimation",
                      [sprites](GameObject& root) { BuildMoneyEarnOverlay(root, sprites); });
}

}  // namespace ZAV::Runtime::Core
