/*
 * Wraps the tabbed shop page in an overlay, initializing, showing and hiding the page along with
 * itself.
 */
#include "menus/shop/ShopOverlay.h"

#include "engine/scene/GameObject.h"

namespace ZAV::Runtime::Core::UI::Overlays {

Engine::Task<> ShopOverlay::InitializeAsync(std::string id) {
    co_await BaseOverlay::InitializeAsync(id);
    if (!_shopScreen) {
        auto pages = GetGameObject().GetComponentsInChildren<Screens::TabbedShopContentScreen>(true);
        if (!pages.empty()) _shopScreen = pages.front();
    }
    // An empty id marks a page not yet initialized, so this happens once; "shop" gives the page
    // "shop-content".
    if (auto* page = _shopScreen.Get(); page != nullptr && page->Id().empty()) {
        co_await page->InitializeAsync(id + "-content");
    }
}

Engine::Task<> ShopOverlay::ShowAsync(bool playAnimation) {
    // The reference is copied before the wait and resolved after it, so a page destroyed meanwhile
    // is skipped.
    Engine::Ref<Screens::TabbedShopContentScreen> page = _shopScreen;
    co_await BaseOverlay::ShowAsync(playAnimation);
    if (auto* shown = page.Get()) co_await shown->ShowAsync(false);
}

Engine::Task<> ShopOverlay::HideAsync(bool playAnimation) {
    Engine::Ref<Screens::TabbedShopContentScreen> page = _shopScreen;
    if (auto* shown = page.Get()) co_await shown->HideAsync(false);
    co_await BaseOverlay::HideAsync(playAnimation);
}

}  // namespace ZAV::Runtime::Core::UI::Overlays
