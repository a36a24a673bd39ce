/*
 * Builds the main menu's object tree in code and registers that builder as a template.
 * RegisterMainMenuTemplate loads the art and shop data once, and the stored lambda reuses them for
 * each build. BuildMainMenu lays out three pages between a top and a bottom band, then connects
 * them to the tab controller. The order matters: the pages exist before the balance widget, which
 * is handed to them afterwards, and the controller comes last because its definitions point at the
 * pages.
 */
#include "engine/core/Log.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutGroup.h"
#include "menus/MenuArt.h"
#include "menus/MenuTemplates.h"
#include "menus/ShopTemplates.h"
#include "menus/dice/DiceContentViewScreen.h"
#include "menus/screens/MainMenuScreen.h"
#include "menus/shop/TabbedShopContentScreen.h"
#include "menus/widgets/SettingsWidget.h"
#include "services/purchasing/InAppPurchaseConfig.h"
#include "ui/system/UIConfigIds.h"
#include "ui/tabs/TabButton.h"
#include "ui/tabs/TabButtonAnimator.h"
#include "ui/tabs/TabButtonBar.h"
#include "ui/tabs/TabContentPager.h"
#include "ui/tabs/TabNavigationController.h"
#include "widgets/PlayerCardTemplate.h"
#include "widgets/WidgetTemplates.h"

namespace ZAV::Runtime::Core::UI {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;
using Kit::Picture;
using Kit::Rect;
using Kit::Stretch;
using MainMenuScreen = Displays::Screens::MainMenuScreen;

// Heights at the reference resolution.
constexpr float TOP_BAR = 250.f;
// Sets the bottom band's height, the pages' lower offset and the tab buttons' size together, so
// changing it moves all of them.
constexpr float TAB_BAR = 210.f;
// Which tab holds the shop: the balance display opens it.
constexpr int SHOP_TAB = 2;

// Both anchors sit on the same edge and span the full width, so the zero in the size delta means
// as wide as the parent. The pivot lies on that edge too, which makes the band grow inwards: with
// top set and a height of 250, it covers the parent's upper 250 units.
Engine::RectTransform* Band(GameObject& parent, const std::string& name, float height, bool top) {
    auto* rect = Engine::GameObject::Create(name, &parent)->AddComponent<Engine::RectTransform>();
    rect->SetAnchorMin({0, top ? 1.f : 0.f});
    rect->SetAnchorMax({1, top ? 1.f : 0.f});
    rect->SetPivot({0.5f, top ? 1.f : 0.f});
    rect->SetSizeDelta({0, height});
    return rect;
}

// Builds one blank tab button. The icon has no sprite and the title no text here, since one
// template serves the three tabs and their titles and icons are in the definitions made in
// BuildMainMenu. The animator gets the outer rect to resize and the contents as a separate rect,
// so the icon and title can be handled apart from the face.
void BuildTabButton(MenuArt& art, GameObject& root) {
    auto* rect = root.AddComponent<Engine::RectTransform>();
    rect->SetSizeDelta({300, TAB_BAR});
    auto* face = root.AddComponent<Engine::Image>();
    face->SetSprite(art.Get("ui/button"));
    face->SetType(Engine::Image::Type::Sliced);
    face->SetColor(MenuPalette::WoodHighlight);
    auto* button = root.AddComponent<Services::TabButton>();
    auto* animator = root.AddComponent<Services::TabButtonAnimator>();
    animator->SetRectToResize(rect);
    auto* contents = Stretch(root, "Contents");
    animator->SetButtonContents(contents);
    auto* icon = Picture(Rect(contents->GetGameObject(), "Icon", {96, 96}, {0, 26}), nullptr);
    auto* title =
        Kit::Label(Rect(contents->GetGameObject(), "Title", {280, 56}, {0, -58}), "", 38, Kit::Palette::TextOnFelt);
    button->SetIcon(icon);
    button->SetTitleText(title);
    button->SetAnimator(animator);
    button->SetButtonImage(face);
}

// A tab page: the pager sizes and places the page's own rect, and its contents go under it.
template <typename Page>
Page* BuildPage(GameObject& strip, const std::string& name) {
    auto* object = GameObject::Create(name, &strip);
    auto* rect = object->AddComponent<Engine::RectTransform>();
    // The anchors span the strip's full height but have no width of their own, so the page has no
    // useful width until it is given one.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0, 1});
    auto* group = object->AddComponent<Engine::CanvasGroup>();
    // A clear backing, so that a swipe that starts on a blank part of the page reaches the pager too.
    object->AddComponent<Engine::Image>()->SetColor(Color{0, 0, 0, 0});
    auto* page = object->AddComponent<Page>();
    page->SetCanvasGroup(group);
    return page;
}

void BuildHomePage(MenuArt& art, MainMenuScreen* screen, GameObject& content) {
    Picture(Rect(content, "Emblem", {820, 310}, {0, 330}), art.Get("loading/title"));
    // Made before the title and 6 units lower (354 against 360), so the title lies over its own
    // shadow.
    auto* shadow =
        Kit::Label(Rect(content, "TitleShadow", {1000, 200}, {0, 354}), "Dice Game", 130, Color{0, 0, 0, 64});
    (void)shadow;
    Kit::Label(Rect(content, "Title", {1000, 200}, {0, 360}), "Dice Game", 130, Kit::Palette::TextOnFelt);
    auto* play = MenuButton(art, content, "PlayButton", {620, 230}, {0, -120}, Color{255, 255, 255, 255},
                            "ui_play_button", 96, Kit::Palette::PanelText,
                            /*feedbackHooks=*/false);
    // The lambda holds the screen as a raw pointer. That holds up because the screen sits on the
    // root of the tree that contains the button.
    ClickBinding::Bind(play, [screen] { screen->PlayButtonPressed(); });
}

// Fills an empty root with the whole menu. It may run more than once, so it makes new objects each
// time and shares only the art, the registry and the shop data.
void BuildMainMenu(const std::shared_ptr<MenuArt>& artPtr, const Engine::TemplateRegistry& registry,
                   const ShopTemplateData& shopData, GameObject& root) {
    MenuArt& art = *artPtr;
    auto* screen = ElementRoot<MainMenuScreen>(root);
    auto* felt = Picture(Stretch(root, "Felt"), art.Get("ui/felt"), false);
    felt->SetFillsRootCanvas(true);
    // Without the felt picture the background still gets a plain felt colour.
    if (!felt->GetSprite()) felt->SetColor(Kit::Palette::Felt);

    // Pages between the two bands, paged by the tab bar and by swipes.
    auto* viewport = Stretch(root, "Pages");
    // Keeps the pages clear of the two bands: on a root 1920 units high, 210 below and 250 above
    // leave 1460.
    viewport->SetOffsetMin({0, TAB_BAR});
    viewport->SetOffsetMax({0, -TOP_BAR});
    auto* strip = Stretch(viewport->GetGameObject(), "Strip");
    auto* pager = strip->GetGameObject().AddComponent<Services::TabContentPager>();
    // The pages are created in the same order as the tab rows further down: home, dice, shop.
    auto* home = BuildPage<Screens::HomeContentViewScreen>(strip->GetGameObject(), "HomePage");
    BuildHomePage(art, screen, home->GetGameObject());
    // The dice page and the shop page, between the bands: their coins fly to the top bar's balance.
    auto* dice = BuildPage<Screens::DiceContentViewScreen>(strip->GetGameObject(), "DicePage");
    auto* shop = BuildPage<Screens::TabbedShopContentScreen>(strip->GetGameObject(), "ShopPage");
    const PageLayout between{0, 40, false};
    // Keys may come with or without the "art/" prefix, while MenuArt is asked without it:
    // "art/icons/gear" becomes "icons/gear" and "ui/felt" stays as it is. The lookup holds its own
    // share of the art, so it stays usable in the pages after this function returns.
    const Kit::SpriteLookup pageArt = [artPtr](const std::string& key) {
        return artPtr->Get(key.rfind("art/", 0) == 0 ? key.substr(4) : key);
    };
    BuildDicePageContents(*dice, dice->GetGameObject(), pageArt, registry, between);
    BuildShopPageContents(*shop, shop->GetGameObject(), pageArt, shopData, registry, between);

    // The top band: the player's card, the balance, the settings gear.
    auto* top = Band(root, "TopBar", TOP_BAR, true);
    auto* topBack = top->GetGameObject().AddComponent<Engine::Image>();
    topBack->SetColor(MenuPalette::WoodShadow);
    // The same prefix rule as pageArt, but this one borrows the art by reference, so it must not
    // be used once the last owner of the art is gone.
    const Kit::SpriteLookup sprites = [&art](const std::string& key) {
        return art.Get(key.rfind("art/", 0) == 0 ? key.substr(4) : key);
    };
    auto* cardRect = Rect(top->GetGameObject(), "PlayerCard", {520, 170}, {280, 30}, {0, 0.5f});
    auto* card = Kit::Element<ProfileWidget>(cardRect->GetGameObject());
    BuildPlayerCard(cardRect->GetGameObject(), card, sprites, Kit::Palette::TextOnFelt);
    // The whole card takes the tap, not only its pictures.
    cardRect->GetGameObject().AddComponent<Engine::Image>()->SetColor(Color{0, 0, 0, 0});
    // Sixteen wide letters still fit on one line.
    if (auto* name = cardRect->GetTransform().Find("Name")->GetGameObject().GetComponent<Engine::Text>()) {
        name->SetWrapping(false);
        name->SetAutoSize(true, 26, 44);
    }
    card->SetUIElementIdToOpen(std::string(Services::UIConfigIds::Profile));
    screen->SetProfileWidget(card);
    auto* balanceRect = Rect(top->GetGameObject(), "Balance", {300, 96}, {-290, 50}, {1, 0.5f});
    auto* balance = BuildBalanceWidget(balanceRect->GetGameObject(), sprites);
    screen->SetBalanceWidget(balance);
    // The two pages were built before this widget existed, so they receive it only now.
    dice->SetBalanceWidget(balance);
    shop->SetBalanceWidget(balance);
    // Its backing takes the tap that opens the shop.
    if (auto* back = balanceRect->GetTransform().Find("Back")) {
        back->GetGameObject().GetComponent<Engine::Image>()->SetRaycastTarget(true);
    }
    auto* levelRect = Rect(top->GetGameObject(), "Level", {420, 96}, {-350, -62}, {1, 0.5f});
    screen->SetLevelWidget(BuildLevelWidget(levelRect->GetGameObject(), sprites));
    auto* gearRect = Rect(top->GetGameObject(), "Settings", {110, 110}, {-80, 50}, {1, 0.5f});
    auto* gear = Picture(gearRect, art.Get("icons/gear"));
    gear->SetRaycastTarget(true);
    gear->SetColor(Kit::Palette::FeltSecondaryText);
    Kit::Element<Services::UI::Widgets::Settings::SettingsWidget>(gearRect->GetGameObject())->SetUIElementIdToOpen(
        std::string(Services::UIConfigIds::Settings));

    // The bottom band: the tab bar.
    auto* bottom = Band(root, "TabBar", TAB_BAR, false);
    bottom->GetGameObject().AddComponent<Engine::Image>()->SetColor(MenuPalette::Wood);
    auto* barRect = Rect(bottom->GetGameObject(), "Buttons", {1080, TAB_BAR});
    auto* layout = barRect->GetGameObject().AddComponent<Engine::LayoutGroup>();
    layout->SetAxis(Engine::LayoutGroup::Axis::Horizontal);
    layout->SetChildAlignment({0.5f, 0.5f});
    auto* bar = barRect->GetGameObject().AddComponent<Services::TabButtonBar>();

    // The template can build buttons after this function has returned, so its lambda owns a share
    // of the art instead of using the local reference.
    auto tabs = std::make_shared<Engine::Template>("MenuTabButton",
                                                   [artPtr](GameObject& button) { BuildTabButton(*artPtr, button); });
    auto* controller = GameObject::Create("Tabs", &root)->AddComponent<Services::TabNavigationController>();
    // A row's position becomes its tab index. Shop must stay at position 2 to match SHOP_TAB,
    // which both the balance display and the dice page use to open it; a new row also needs the
    // loop's bound of 3 raised.
    const struct {
        const char* title;
        const char* icon;
        Services::TabContentViewScreen* page;
    } rows[] = {{"Home", "icons/home", home}, {"Dice", "icons/dice", dice}, {"Shop", "icons/shop_bag", shop}};
    for (int i = 0; i < 3; ++i) {
        Services::TabDefinition definition;
        definition.Index = i;
        definition.Title = rows[i].title;
        definition.IconSprite = art.Get(rows[i].icon);
        // Only Home, at index 0, starts active.
        definition.IsInitiallyActive = i == 0;
        definition.TabContentViewScreen = rows[i].page;
        controller->TabDefinitions().push_back(std::move(definition));
    }
    controller->SetPager(pager);
    controller->SetButtonBar(bar);
    controller->SetButtonTemplate(tabs);
    // 210 less 30 gives buttons 180 high, a little lower than the band around them.
    controller->SetButtonHeight(static_cast<int32_t>(TAB_BAR - 30));
    screen->SetTabNavigationController(controller);
    screen->SetBalanceTabIndex(SHOP_TAB);
    // Too little gold on the dice page leads to the shop tab.
    dice->SetTabNavigation(controller, SHOP_TAB);
}

// The shop tab's rows; a file that cannot be read leaves the shop empty rather than the menu unbuilt.
ShopTemplateData ReadShopData(const std::filesystem::path& assetFolder) {
    ShopTemplateData shopData;
    try {
        shopData.catalog =
            std::make_shared<Shop::ShopConfigSO>(Shop::ShopConfigSO::Load(assetFolder / "config" / "ShopCatalog.json"));
        // The catalogue is already stored by now, so if this second load throws, it is still
        // returned and only the purchase config keeps its default.
        shopData.iapConfig = std::make_shared<ThirdParty::InAppPurchaseConfig>(
            ThirdParty::InAppPurchaseConfig::Load(assetFolder / "config" / "InAppPurchaseConfig.json"));
    } catch (const std::exception& failure) {
        Engine::Log::Error(std::string("[MainMenuTemplate] The shop's configuration cannot be read: ") +
                           failure.what());
    }
    return shopData;
}

}  // namespace

// Call it before anything creates the main menu screen. Passing shop data skips reading the two
// configuration files; without it they are read here, once, so later edits to them do not show in
// menus built afterwards.
void RegisterMainMenuTemplate(Engine::TemplateRegistry& templates, const std::filesystem::path& assetFolder,
                              std::optional<ShopTemplateData> shop) {
    auto art = std::make_shared<MenuArt>(assetFolder / "art");
    ShopTemplateData shopData = shop ? std::move(*shop) : ReadShopData(assetFolder);
    // Kept as a plain pointer inside the registered lambda, so the registry must stay at the same
    // address for as long as the template can be built.
    const Engine::TemplateRegistry* registry = &templates;
    templates.Register(MAIN_MENU_SCREEN_TEMPLATE, "MainMenuScreen",
                       [art, registry, shopData](GameObject& root) { BuildMainMenu(art, *registry, shopData, root); });
}

}  // namespace ZAV::Runtime::Core::UI
