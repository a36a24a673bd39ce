#pragma once
// The game's only link to the app store. Connects at start, asks the store for the products of the
// purchase configuration, hands every approved order (new ones and those an earlier run left
// unconfirmed) to the reward owner and confirms it once the reward is kept, reports each success and
// failure to the purchase event receiver, and starts purchases for the shop.
//
// The shop page subscribes to PurchaseSuccess and PurchaseFailed, calls Buy, IsInitialized, Initialize
// and GetProductPrice. PurchaseSuccess is raised once per order, after its reward was granted; shop
// pages only show it (gold is granted by the reward owner, never by a page). Main thread.

#include "engine/async/Lifetime.h"
#include "engine/async/Task.h"
#include "engine/core/Event.h"
#include "engine/di/Deps.h"
#include "engine/outside/IStoreLink.h"
#include "services/purchasing/IPurchaseFulfiller.h"
#include "services/purchasing/InAppPurchaseConfig.h"
#include "services/purchasing/PurchaseEvents.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ZAV::ThirdParty {

class Purchaser {
public:
    // `storeLink` is the store to take at Initialize; none: the local store stand-in of the live
    // application (its data folder and its asset "config/LocalStore.json").
    Purchaser(std::shared_ptr<InAppPurchaseConfig> config, std::shared_ptr<IPurchaseEventBus> eventBus = nullptr,
              std::shared_ptr<Engine::IStoreLink> storeLink = nullptr);
    ~Purchaser();
    Purchaser(const Purchaser&) = delete;
    Purchaser& operator=(const Purchaser&) = delete;

    // Who grants and keeps rewards. Without one, an order counts as granted as soon as PurchaseSuccess
    // has been raised and is confirmed at once.
    void SetFulfiller(std::shared_ptr<IPurchaseFulfiller> fulfiller) { _fulfiller = std::move(fulfiller); }

    // Takes the store link at once, then connects and fetches the products without being awaited;
    // a failure there ends the set-up and is logged. Meant to run once.
    void Initialize();
    // True from the start of Initialize on, whatever follows.
    bool IsInitialized() const { return _storeLink != nullptr; }

    // Raises PurchaseInitialized, then BuyProductID(itemId). `eventIdentifier` is not used.
    void Buy(const std::string& eventIdentifier, const std::string& itemId);
    // Asks the store to buy a product it knows and offers; otherwise raises PurchaseFailed at once.
    void BuyProductID(const std::string& productId);
    // The store's price text of the product; none without a store link or such a product.
    std::optional<std::string> GetProductPrice(const std::string& productId) const;
    void OnInitialized() { ProdsInitialized.Invoke(); }

    // Unsubscribes from the store link; the link stays held.
    void Dispose();

    Engine::Event<const std::string&> PurchaseSuccess;
    Engine::Event<> PurchaseFailed;
    Engine::Event<> PurchaseInitialized;
    Engine::Event<> ProdsInitialized;

    const std::shared_ptr<Engine::IStoreLink>& StoreLink() const { return _storeLink; }

private:
    Engine::Task<> InitializeAsync();
    void OnPurchasePending(const Engine::StoreOrder& order);
    void OnPurchaseFailed(const Engine::FailedStoreOrder* failed);
    void OnPurchasesFetched(const Engine::StoreOrders& orders);
    // Grants every item of the order, then confirms it when every grant was kept.
    Engine::Task<> ProcessOrderAsync(Engine::StoreOrder order);
    void ReportPurchase(const std::string& productId);
    // An empty id: the store could not say which product failed.
    void NotifyPurchaseFailed(const std::string& productId, const std::string& reason);

    std::shared_ptr<InAppPurchaseConfig> _config;
    std::shared_ptr<IPurchaseEventBus> _eventBus;
    std::shared_ptr<IPurchaseFulfiller> _fulfiller;
    std::shared_ptr<Engine::IStoreLink> _linkSource;
    std::shared_ptr<Engine::IStoreLink> _storeLink;
    std::vector<Engine::Subscription> _subscriptions;
    // Set-up steps and order grants still running find this false once the purchaser is gone.
    Engine::Lifetime _lifetime;
};

}  // namespace ZAV::ThirdParty
