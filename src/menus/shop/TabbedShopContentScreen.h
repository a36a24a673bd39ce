/*
 * Declares the page as setters that hand in its parts, calls that show and hide it, and private
 * steps that fill it and answer its events. The setters only store what they are given, so the
 * catalogue, the scene parts and the services have to be in place before Start or the first show
 * fills the page. Services, templates and configurations are shared, while scene objects are held
 * as Engine::Ref and tested before use, as they can disappear first. Subscriptions are grouped by
 * what they listen to, so one group of cells can be rebuilt without touching the others.
 */
#pragma once
// The shop page: special items (display only), promotional gold claimed for free on a cooldown, and gold
// packs bought through the store. A tab page of the main menu; another instance sits in the shop overlay.

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Template.h"
#include "engine/scene/Transform.h"
#include "engine/scene/Vector3.h"
#include "engine/ui/ScrollRect.h"
#include "menus/shop/ShopConfigSO.h"
#include "menus/shop/ShopGoldItemWidget.h"
#include "menus/shop/ShopPanel.h"
#include "menus/shop/ShopPromoItemWidget.h"
#include "menus/shop/UtcTime.h"
#include "save/records/PromoItemData.h"
#include "ui/tabs/TabContentViewScreen.h"
#include "widgets/BalanceWidget.h"
#include "widgets/TemplateKit.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ZAV::SaveSystem {
// The types declared ahead here and below appear in this header only behind shared_ptr or a
// reference, so their full definitions are needed only where they are used.
class IShopData;
}  // namespace ZAV::SaveSystem

namespace ZAV::Runtime::Core {
class EventBus;
struct AudioConfigSO;
}  // namespace ZAV::Runtime::Core

namespace ZAV::Runtime::Services {
class IAudioManager;
class IBalanceService;
class IStoreGoldGrants;
struct StoreGoldGrant;
class IUISystem;
}  // namespace ZAV::Runtime::Services

namespace ZAV::ThirdParty {
class InAppPurchaseConfig;
class Purchaser;
}  // namespace ZAV::ThirdParty

namespace ZAV::Runtime::Core::UI::Screens {

// What nothing in the game calls but the page offers its callers.
class IShopContentController {
public:
    // Lets an implementation be deleted correctly through this interface.
    virtual ~IShopContentController() = default;
    virtual Engine::Task<> Show() = 0;
    // Gives the caller nothing to wait on, unlike Show: the page starts its hide and returns.
    virtual void Hide() = 0;
};

// Both bases lead to the same work: the interface's Show and Hide forward to ShowAsync and
// HideAsync without animation.
class TabbedShopContentScreen : public Services::TabContentViewScreen, public IShopContentController {
public:
    // Construct fills this by position, so a member added or moved here has to be added or moved
    // there too. A null member switches off only the part of the page that needs it.
    struct Dependencies {
        std::shared_ptr<EventBus> eventBus;
        std::shared_ptr<SaveSystem::IShopData> shopData;
        std::shared_ptr<Services::IBalanceService> balanceService;
        std::shared_ptr<Services::IUISystem> uiSystem;
        std::shared_ptr<Services::IAudioManager> audioManager;
        std::shared_ptr<AudioConfigSO> audioConfig;
        // Without it the gold packs are shown without prices and a tap only reports.
        std::shared_ptr<ThirdParty::Purchaser> purchaser;
        // The one owner of store gold, whose grants the page flies into its balance.
        std::shared_ptr<Services::IStoreGoldGrants> goldGrants;
    };

    void Construct(Engine::Resolver& resolver) override;
    void SetServices(Dependencies services);

    // Template references.
    void SetCatalog(std::shared_ptr<const Shop::ShopConfigSO> catalog) { _catalog = std::move(catalog); }
    // Root and cell template are needed together; with either missing the group is not built. The
    // page does not own the root.
    void SetSpecialItems(Engine::Transform* root, std::shared_ptr<const Engine::Template> cell) {
        _specialItemsRoot = root;
        _specialItemPrefab = std::move(cell);
    }
    void SetPromoItems(Engine::Transform* root, std::shared_ptr<const Engine::Template> cell) {
        _promoItemsRoot = root;
        _promoItemPrefab = std::move(cell);
    }
    void SetGoldPanel(ShopPanel* panel);
    // The order of this configuration's items decides the order of the gold cells, and a product
    // also needs a catalogue row to be shown.
    void SetIapConfig(std::shared_ptr<const ThirdParty::InAppPurchaseConfig> config) { _iapConfig = std::move(config); }
    void SetScrollRect(Engine::ScrollRect* scroll) { _scrollRect = scroll; }
    void SetLoadingPanel(Engine::GameObject* panel) { _loadingPanel = panel; }
    void SetBalanceWidget(Widgets::BalanceWidget* widget) { _balanceWidget = widget; }
    // Used for the icons of the special items only.
    void SetSprites(Kit::SpriteLookup sprites) { _sprites = std::move(sprites); }
    // Replaces the system clock for claims and cooldowns. It has to be set before the page is
    // filled, because the promo cells are handed the clock when they are made.
    void SetClock(Shop::UtcNow now) { _now = std::move(now); }

    Engine::Task<> ShowAsync(bool playAnimation = false) override;
    Engine::Task<> HideAsync(bool playAnimation = false) override;
    Engine::Task<> Show() override { return ShowAsync(false); }
    void Hide() override { HideAsync(false).Forget(); }

    void SetLoading(bool isLoading);
    // True only once the page has been filled with a catalogue present; a show without one leaves
    // it false.
    bool IsInitialized() const { return _isInitialized; }
    // In rising OrderId, which is the reverse of how the cells stand on the page. A reference can
    // be empty when its cell was destroyed elsewhere.
    const std::vector<Engine::Ref<Widgets::ShopPromoItemWidget>>& SpecialCells() const {
        return _spawnedSpecialWidgets;
    }
    const std::vector<Engine::Ref<Widgets::ShopPromoItemWidget>>& PromoCells() const { return _spawnedPromoWidgets; }
    // Null when no panel was set or the panel is gone.
    ShopPanel* GoldPanel() const { return _goldPanel.Get(); }
    // What stands in the store's price for a raw price text, in the current culture.
    static std::string FormatPriceLabel(const std::string& rawPrice);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    // Can be called repeatedly: it does nothing after the first success and tries again after a
    // missing catalogue.
    void EnsureInitialized();
    void ConfigureSpecialItems();
    void ClearSpecialWidgets();
    void ConfigurePromoItems();
    void ClearPromoWidgets();
    // Holds copies keyed by PromoId, so the map stays valid when the saved list changes.
    std::map<std::string, SaveSystem::PromoItemData> BuildPromoSaveLookup() const;
    void ConfigureBalanceWidget();
    void EnsurePurchaserInitialized();
    void SubscribePurchaserEvents();
    void UnsubscribePurchaserEvents();
    void ConfigureGoldItems();
    std::string TryGetProductPriceSafe(const std::string& productId);
    void HandleGoldItemClicked(Widgets::ShopGoldItemWidget* cell);
    void HandlePurchaseSuccess(const std::string& productId);
    void HandlePurchaseFailure();
    void HandleGoldGranting(const Services::StoreGoldGrant& grant);
    void ScrollToTop();
    // The second half of ScrollToTop, run after the frame's layout.
    Engine::Task<> ScrollToTopLaterAsync();
    void ClearWidgets();
    void PlayClickFeedback();
    void HandleSpecialItemClicked(Widgets::ShopPromoItemWidget* cell);
    void HandlePromoItemClicked(Widgets::ShopPromoItemWidget* cell);
    void ShowShopInfoOverlay(const std::string& message);
    void PlayMoneyEarnAnimation(Engine::Vector3 start, Engine::Vector3 end, int64_t amount);
    Engine::Task<> PlayMoneyEarnAnimationAsync(Engine::Vector3 start, Engine::Vector3 end, int64_t amount);
    // Callers read it once per action and pass the value on, so one action works with one moment.
    Shop::UtcTime Now() const { return _now ? _now() : Shop::UtcClock::now(); }

    std::shared_ptr<EventBus> _eventBus;
    std::shared_ptr<SaveSystem::IShopData> _shopData;
    std::shared_ptr<Services::IBalanceService> _balanceService;
    std::shared_ptr<Services::IUISystem> _uiSystem;
    std::shared_ptr<Services::IAudioManager> _audioManager;
    std::shared_ptr<AudioConfigSO> _audioConfig;
    std::shared_ptr<ThirdParty::Purchaser> _purchaser;
    std::shared_ptr<Services::IStoreGoldGrants> _goldGrants;
    std::shared_ptr<const ThirdParty::InAppPurchaseConfig> _iapConfig;
    Engine::Ref<ShopPanel> _goldPanel;

    // Without it nothing is built, and the private steps expect it to be set.
    std::shared_ptr<const Shop::ShopConfigSO> _catalog;
    Engine::Ref<Engine::Transform> _specialItemsRoot;
    std::shared_ptr<const Engine::Template> _specialItemPrefab;
    Engine::Ref<Engine::Transform> _promoItemsRoot;
    std::shared_ptr<const Engine::Template> _promoItemPrefab;
    Engine::Ref<Engine::ScrollRect> _scrollRect;
    Engine::Ref<Engine::GameObject> _loadingPanel;
    Engine::Ref<Widgets::BalanceWidget> _balanceWidget;
    Kit::SpriteLookup _sprites;
    // Empty unless SetClock was called; Now then reads the system clock.
    Shop::UtcNow _now;

    std::vector<Engine::Ref<Widgets::ShopPromoItemWidget>> _spawnedSpecialWidgets;
    std::vector<Engine::Ref<Widgets::ShopPromoItemWidget>> _spawnedPromoWidgets;
    // In this and the three lists below, clearing the list is how the page stops listening. The
    // handlers capture the page itself, so none of them may outlive it.
    std::vector<Engine::Subscription> _specialSubscriptions;
    std::vector<Engine::Subscription> _promoSubscriptions;
    std::vector<Engine::Subscription> _goldSubscriptions;
    // Filled once when the page is initialized and kept while it is hidden, so purchases and
    // grants are still handled then.
    std::vector<Engine::Subscription> _purchaserSubscriptions;
    bool _isInitialized = false;
    // Set by the first message shown and cleared just before the next purchase starts.
    bool _purchaseErrorShown = false;
    // Number of the latest coin flight. It only rises, and a flight that no longer holds the
    // latest number leaves the overlay to its successor.
    int _coinFlights = 0;
};

}  // namespace ZAV::Runtime::Core::UI::Screens
