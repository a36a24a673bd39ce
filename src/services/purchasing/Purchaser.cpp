/*
 * Takes orders from the store link to a granted reward and a confirmation. Initialize subscribes
 * to order events and starts InitializeAsync, which connects and requests the catalogue; the
 * arrival of products triggers the fetch of purchases left pending. Fresh orders and fetched ones
 * both end in ProcessOrderAsync, which asks the fulfiller for each item, raises PurchaseSuccess,
 * reports to the event bus and confirms the order if nothing was left unkept. Failures reported by
 * the store go to the event bus and then to PurchaseFailed. The coroutines run unawaited, so they
 * check a lifetime token after each await before touching members.
 */
#include "services/purchasing/Purchaser.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/outside/LocalStore.h"

#include <fmt/format.h>

#include <stdexcept>

namespace ZAV::ThirdParty {

namespace {
// A later item of one order is a grant of its own.
std::string GrantId(const std::string& orderId, size_t item) {
    // An order "A1" with three items yields "A1", "A1/1" and "A1/2". OnPurchasesFetched and
    // ProcessOrderAsync must build ids the same way, or the fulfiller could not match a pending id
    // to its grant.
    return item == 0 ? orderId : orderId + "/" + std::to_string(item);
}
}  // namespace

Purchaser::Purchaser(std::shared_ptr<InAppPurchaseConfig> config, std::shared_ptr<IPurchaseEventBus> eventBus,
                     std::shared_ptr<Engine::IStoreLink> storeLink)
    : _config(std::move(config)), _eventBus(std::move(eventBus)), _linkSource(std::move(storeLink)) {}

Purchaser::~Purchaser() {
    // Ended first, so a coroutine still suspended finds its token false when it resumes and leaves
    // without using the destroyed object. Dispose then drops the handlers that capture `this`.
    _lifetime.End();
    Dispose();
}

void Purchaser::Initialize() {
    // A repeated call would subscribe a second time and process each order twice. Dispose keeps
    // _storeLink, so a call after it returns here too.
    if (_storeLink != nullptr) return;
    if (_linkSource == nullptr) {
        Engine::Application* app = Engine::Application::Current();
        if (app == nullptr) throw std::logic_error("Purchaser needs a store link or a live Application");
        _linkSource = Engine::LocalStore::Open(app->DataFolder(), app->AssetFolder());
    }
    _storeLink = _linkSource;
    // Both order handlers are attached before the connection starts, so an order delivered while
    // connecting is not missed.
    _subscriptions.push_back(
        _storeLink->PurchasePending.Subscribe([this](const Engine::StoreOrder& order) { OnPurchasePending(order); }));
    _subscriptions.push_back(_storeLink->PurchaseFailed.Subscribe(
        [this](const Engine::FailedStoreOrder* failed) { OnPurchaseFailed(failed); }));
    InitializeAsync().Forget();
}

Engine::Task<> Purchaser::InitializeAsync() {
    // Token and link are copied into the coroutine's frame, so both stay usable after the await
    // even if the purchaser was destroyed meanwhile.
    const auto life = _lifetime.Token();
    const std::shared_ptr<Engine::IStoreLink> link = _storeLink;
    co_await link->ConnectAsync();
    if (!life) co_return;

    _subscriptions.push_back(link->StoreDisconnected.Subscribe(
        [](const std::string& message) { Engine::Log::Error("Store disconnected: " + message); }));
    // Purchases are requested only after products have arrived, so ReportPurchase can look up
    // price and currency for the orders that come back.
    _subscriptions.push_back(link->ProductsFetched.Subscribe(
        [this](const std::vector<Engine::StoreProduct>&) { _storeLink->FetchPurchases(); }));
    _subscriptions.push_back(link->ProductsFetchFailed.Subscribe([this](const std::string& reason) {
        Engine::Log::Error("Failed to fetch products: " + reason);
        PurchaseFailed.Invoke();
    }));
    _subscriptions.push_back(
        link->PurchasesFetched.Subscribe([this](const Engine::StoreOrders& orders) { OnPurchasesFetched(orders); }));
    _subscriptions.push_back(link->PurchasesFetchFailed.Subscribe([](Engine::PurchasesFetchFailureReason reason) {
        Engine::Log::Error(fmt::format("Failed to fetch purchases: {}", Engine::ToString(reason)));
    }));

    std::vector<Engine::StoreProductDefinition> catalogue;
    if (_config != nullptr) {
        for (const auto& item : _config->Items()) catalogue.push_back({item.ProductId(), item.ProductType()});
    }
    // Comes after the subscriptions above, since its answer arrives through them. Without a
    // configuration the catalogue is empty but still requested.
    link->FetchProducts(catalogue);
    // Follows the request, not its answer: listeners cannot take it as proof that prices are
    // available.
    ProdsInitialized.Invoke();
}

void Purchaser::OnPurchasePending(const Engine::StoreOrder& order) {
    // An order from a purchase holds one item; only that one is granted.
    Engine::StoreOrder first = order;
    if (first.Cart.size() > 1) first.Cart.resize(1);
    ProcessOrderAsync(std::move(first)).Forget();
}

void Purchaser::OnPurchasesFetched(const Engine::StoreOrders& orders) {
    Engine::Log::Info(fmt::format("Fetched {0} pending purchases", orders.Pending.size()));
    // The fulfiller gets the complete list of pending grant ids before the first of these orders
    // is processed. Orders "A" with two items and "B" with one give "A", "A/1", "B".
    if (_fulfiller != nullptr) {
        std::vector<std::string> ids;
        for (const auto& order : orders.Pending) {
            for (size_t i = 0; i < order.Cart.size(); ++i) ids.push_back(GrantId(order.OrderId, i));
        }
        _fulfiller->OnPendingOrdersFetched(ids);
    }
    for (const auto& order : orders.Pending) ProcessOrderAsync(order).Forget();
}

// The order is taken by value because the caller's reference may be gone by the time an await
// resumes.
Engine::Task<> Purchaser::ProcessOrderAsync(Engine::StoreOrder order) {
    const auto life = _lifetime.Token();
    // Turns false as soon as one item is GrantedNotKept or NotGranted; the remaining items are
    // still processed, but the order is not confirmed.
    bool kept = true;
    for (size_t i = 0; i < order.Cart.size(); ++i) {
        const std::string productId = order.Cart[i].ProductId;
        Engine::Log::Info("Processing purchase reward: " + productId);
        EPurchaseFulfilment outcome = EPurchaseFulfilment::Granted;
        // The local shared_ptr keeps the fulfiller alive across the await, even if SetFulfiller
        // replaces it meanwhile.
        if (const std::shared_ptr<IPurchaseFulfiller> fulfiller = _fulfiller) {
            const std::string grantId = GrantId(order.OrderId, i);
            try {
                outcome = co_await fulfiller->FulfilAsync(grantId, productId);
            } catch (const std::exception& e) {
                Engine::Log::Error("Granting " + productId + " of order " + order.OrderId + " failed: " + e.what());
                // A throwing fulfiller counts as a refusal, so the order stays pending instead of
                // the exception ending the loop.
                outcome = EPurchaseFulfilment::NotGranted;
            }
            // Placed after the catch so that the normal and the throwing path both stop here when
            // the purchaser is gone.
            if (!life) co_return;
        }
        // GrantedNotKept is announced as a success and also blocks the confirmation below. An
        // outcome outside these three values does neither: no event, and the order can still be
        // confirmed.
        if (outcome == EPurchaseFulfilment::Granted || outcome == EPurchaseFulfilment::GrantedNotKept) {
            PurchaseSuccess.Invoke(productId);
            ReportPurchase(productId);
        }
        if (outcome == EPurchaseFulfilment::GrantedNotKept || outcome == EPurchaseFulfilment::NotGranted) {
            kept = false;
        }
    }
    if (!kept) {
        Engine::Log::Warning("Order " + order.OrderId + " stays pending: its reward could not be kept.");
        co_return;
    }
    _storeLink->ConfirmOrder(order);
}

// Missing data is replaced rather than dropping the report: the product id stands in for the name,
// an empty string for the currency and 0 for the price. The warning about an unconfigured product
// is logged even without an event bus.
void Purchaser::ReportPurchase(const std::string& productId) {
    const InAppPurchaseItem* item = _config != nullptr ? _config->GetItem(productId) : nullptr;
    const Engine::StoreProduct* product = _storeLink != nullptr ? _storeLink->GetProductById(productId) : nullptr;
    if (_eventBus != nullptr) {
        PurchaseSuccessEvent data;
        data.ProductId = productId;
        data.ProductName = item != nullptr ? item->DisplayName() : productId;
        data.Currency = product != nullptr ? product->Metadata.IsoCurrencyCode : "";
        data.Price = product != nullptr ? product->Metadata.LocalizedPrice : 0.0;
        data.Amount = 1;
        data.EventId = "";
        _eventBus->OnPurchaseSuccess(data);
    }
    if (item == nullptr) Engine::Log::Warning("Unknown product: " + productId);
}

void Purchaser::OnPurchaseFailed(const Engine::FailedStoreOrder* failed) {
    // Points into the caller's order and is used only during this call. A null `failed` or an
    // empty cart leaves it null, which becomes an empty product id.
    const Engine::StoreCartItem* first =
        failed != nullptr && !failed->Order.Cart.empty() ? &failed->Order.Cart.front() : nullptr;
    const std::string reason = failed != nullptr ? Engine::ToString(failed->Reason) : "unknown";
    NotifyPurchaseFailed(first != nullptr ? first->ProductId : std::string(), reason);
    PurchaseFailed.Invoke();
}

void Purchaser::NotifyPurchaseFailed(const std::string& productId, const std::string& reason) {
    // An empty id is reported as "unknown" and skips the store lookup, so currency is empty and
    // price 0.
    const std::string id = productId.empty() ? "unknown" : productId;
    const InAppPurchaseItem* item = _config != nullptr ? _config->GetItem(id) : nullptr;
    if (_eventBus == nullptr) return;
    const Engine::StoreProduct* product =
        productId.empty() || _storeLink == nullptr ? nullptr : _storeLink->GetProductById(productId);
    PurchaseFailEvent data;
    data.ProductId = id;
    data.ProductName = item != nullptr ? item->DisplayName() : id;
    data.Currency = product != nullptr ? product->Metadata.IsoCurrencyCode : "";
    data.Price = product != nullptr ? product->Metadata.LocalizedPrice : 0.0;
    data.Reason = reason;
    data.EventId = "";
    _eventBus->OnPurchaseFail(data);
}

void Purchaser::Buy(const std::string& /*eventIdentifier*/, const std::string& itemId) {
    // Raised before any check, so for an unavailable product listeners get PurchaseInitialized
    // followed directly by PurchaseFailed.
    PurchaseInitialized.Invoke();
    BuyProductID(itemId);
}

void Purchaser::BuyProductID(const std::string& productId) {
    const Engine::StoreProduct* product = _storeLink != nullptr ? _storeLink->GetProductById(productId) : nullptr;
    // A refusal here raises only PurchaseFailed; the event bus receives nothing, as no order ever
    // reached the store.
    if (product == nullptr || !product->AvailableToPurchase) {
        PurchaseFailed.Invoke();
        return;
    }
    _storeLink->Purchase(productId);
}

std::optional<std::string> Purchaser::GetProductPrice(const std::string& productId) const {
    const Engine::StoreProduct* product = _storeLink != nullptr ? _storeLink->GetProductById(productId) : nullptr;
    if (product == nullptr) return std::nullopt;
    return product->Metadata.LocalizedPriceString;
}

void Purchaser::Dispose() {
    // Stops new events only. Grants already running go on, because the lifetime ends in the
    // destructor and not here.
    _subscriptions.clear();
}

}  // namespace ZAV::ThirdParty
