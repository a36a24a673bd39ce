#pragma once
// The templates of the dice page, the shop and their popups and overlays, registered by key for the asset
// catalogue's template entries. Sprites come through `sprites` by art key; a missing one leaves its image
// empty rather than failing the template.

#include "engine/scene/TemplateRegistry.h"
#include "menus/shop/ShopConfigSO.h"
#include "widgets/TemplateKit.h"

#include <memory>
#include <string>
#include <vector>

namespace ZAV::ThirdParty {
class InAppPurchaseConfig;
}  // namespace ZAV::ThirdParty

namespace ZAV::Runtime::Core::UI {

namespace Screens {
class DiceContentViewScreen;
class TabbedShopContentScreen;
}  // namespace Screens

namespace ShopTemplateKeys {
inline constexpr const char* DicePage = "ui/menus/DicePage";
inline constexpr const char* DiceItem = "ui/menus/DiceItem";
inline constexpr const char* InsufficientFundsPopup = "ui/popups/InsufficientFundsPopup";
inline constexpr const char* ShopPage = "ui/menus/ShopPage";
inline constexpr const char* ShopPromoItem = "ui/menus/ShopPromoItem";
inline constexpr const char* ShopSpecialItem = "ui/menus/ShopSpecialItem";
inline constexpr const char* ShopGoldItem = "ui/menus/ShopGoldItem";
inline constexpr const char* ShopOverlay = "ui/overlays/ShopOverlay";
inline constexpr const char* ShopInfoOverlay = "ui/overlays/ShopInfoOverlay";
inline constexpr const char* CheckoutPopup = "ui/popups/CheckoutPopup";
}  // namespace ShopTemplateKeys

// What the shop page's template carries besides its looks.
struct ShopTemplateData {
    std::shared_ptr<const Shop::ShopConfigSO> catalog;
    // The store products that become gold packs.
    std::shared_ptr<const ThirdParty::InAppPurchaseConfig> iapConfig;
};

// Where a page's pieces stand in its rect: room above the title (the main menu's top bar, or none in an
// overlay's frame) and below the list, and whether the page shows its own balance (the main menu's tabs
// hand theirs the top bar's instead, with SetBalanceWidget).
struct PageLayout {
    float top = 330;
    float bottom = 260;
    bool ownBalance = true;
    float balanceRight = 200;
};

// The pages' contents built into a page object the caller made (the main menu's tab pages); the page
// templates above are these on a full-screen root.
void BuildDicePageContents(Screens::DiceContentViewScreen& page, Engine::GameObject& root,
                           const Kit::SpriteLookup& sprites, const Engine::TemplateRegistry& registry,
                           PageLayout layout = {});
void BuildShopPageContents(Screens::TabbedShopContentScreen& page, Engine::GameObject& root,
                           const Kit::SpriteLookup& sprites, const ShopTemplateData& data,
                           const Engine::TemplateRegistry& registry, PageLayout layout = {});

// Art keys the templates use, for the caller to load before registering (the dice pictures come from the
// dice library at run time and are asked for by their own keys).
const std::vector<std::string>& ShopTemplateArtKeys();
void RegisterShopTemplates(Engine::TemplateRegistry& registry, Kit::SpriteLookup sprites, ShopTemplateData data = {});

}  // namespace ZAV::Runtime::Core::UI
