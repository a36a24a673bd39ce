#pragma once
// The app store stood in locally. Products come from the settings, every answer arrives on the main
// thread after its set delay, and a purchase asks a checkout decider (the game's dialog, or a test's
// script) whether the player buys, cancels or is declined. An approved order is written to a file in
// the data folder and stays there until it is confirmed, so an order approved by a run that ended
// before granting it comes back from the purchase fetch of the next run:
//   {"version":1,"orders":[{"id":"local-3f2a…","cart":[{"product":"gold_pack_small","quantity":1}]}]}
// Main thread; the delays need a live Application.

#include "engine/outside/ICheckoutDecider.h"
#include "engine/outside/IStoreLink.h"
#include "engine/outside/LocalStoreSettings.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class LocalStore final : public IStoreLink {
public:
    static constexpr const char* PENDING_ORDERS_FILE = "store_pending_orders.json";

    // Reads the orders left pending by earlier runs, each on its own: every order that can be read is
    // kept, and each that cannot is warned about. A file that was not wholly read is set aside under
    // another name (store_pending_orders.json.unreadable) before the first write, never written over.
    LocalStore(std::filesystem::path dataFolder, LocalStoreSettings settings = {},
               std::shared_ptr<ICheckoutDecider> decider = nullptr);
    ~LocalStore() override;

    // The game's store: the settings of `assetFolder` (the defaults, with an error logged, when they
    // cannot be read), whose ForceOffline switch it applies to the network reachability.
    static std::shared_ptr<LocalStore> Open(const std::filesystem::path& dataFolder,
                                            const std::filesystem::path& assetFolder,
                                            std::shared_ptr<ICheckoutDecider> decider = nullptr);

    Task<> ConnectAsync() override;
    void FetchProducts(const std::vector<StoreProductDefinition>& catalogue) override;
    void FetchPurchases() override;
    const StoreProduct* GetProductById(const std::string& productId) const override;
    void Purchase(const std::string& productId) override;
    void ConfirmOrder(const StoreOrder& order) override;

    // Without a decider every purchase fails as unavailable.
    void SetCheckoutDecider(std::shared_ptr<ICheckoutDecider> decider) { _decider = std::move(decider); }

    // Test switches, taking effect at the next call that reads them.
    void SetConnectThrows(bool value) { _settings.ConnectThrows = value; }
    void SetProductsFetchFails(bool value) { _settings.ProductsFetchFails = value; }
    void SetPurchasesFetchFails(bool value) { _settings.PurchasesFetchFails = value; }
    // Also changes a product already fetched.
    void SetProductAvailable(const std::string& productId, bool available);
    // Drops the connection now, as a store that went away would.
    void Disconnect(const std::string& message);

    bool IsConnected() const { return _connected; }
    const std::vector<StoreOrder>& PendingOrders() const { return _pending; }
    const std::filesystem::path& PendingOrdersFile() const { return _pendingFile; }

private:
    Task<> CheckoutAsync(std::shared_ptr<bool> alive, StoreProduct product);
    void Fail(std::string productId, PurchaseFailureReason reason, std::string details);
    bool WritePending(std::string* error);
    static std::string NewOrderId();

    std::filesystem::path _pendingFile;
    LocalStoreSettings _settings;
    std::shared_ptr<ICheckoutDecider> _decider;
    std::vector<StoreOrder> _pending;
    std::vector<StoreProduct> _products;
    bool _connected = false;
    bool _checkoutOpen = false;
    bool _setAsideBeforeWrite = false;
    // Answers scheduled before the store went away find this false and do nothing.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Engine
