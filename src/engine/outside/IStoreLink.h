#pragma once
// The app-store billing service as the game's purchase code sees it: a link that connects, fetches the
// products of a catalogue once and the orders the store still holds, buys a product, and confirms an
// order once its reward is safely granted. Every answer arrives later through the link's events, on the
// main thread. Main thread only.

#include "engine/async/Task.h"
#include "engine/core/Event.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class StoreProductKind { Consumable, NonConsumable, Subscription };

const char* ToString(StoreProductKind kind);
std::optional<StoreProductKind> ParseStoreProductKind(std::string_view name);

// One row of the catalogue the game asks the store about.
struct StoreProductDefinition {
    std::string Id;
    StoreProductKind Kind = StoreProductKind::Consumable;
    bool operator==(const StoreProductDefinition&) const = default;
};

struct StoreProductMetadata {
    // As the store shows it to this player, currency sign included ("$0.99", "0,99 €").
    std::string LocalizedPriceString;
    std::string IsoCurrencyCode;
    double LocalizedPrice = 0.0;
};

struct StoreProduct {
    StoreProductDefinition Definition;
    StoreProductMetadata Metadata;
    bool AvailableToPurchase = false;
};

struct StoreCartItem {
    std::string ProductId;
    int Quantity = 1;
    bool operator==(const StoreCartItem&) const = default;
};

// Every order carries the store's id of it, unique across runs.
struct StoreOrder {
    std::string OrderId;
    std::vector<StoreCartItem> Cart;
    bool operator==(const StoreOrder&) const = default;
};

enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown,
};

// The reason's name as the store reports it ("UserCancelled").
const char* ToString(PurchaseFailureReason reason);

struct FailedStoreOrder {
    StoreOrder Order;
    PurchaseFailureReason Reason = PurchaseFailureReason::Unknown;
    std::string Details;
};

// What the store still holds: orders already confirmed (kept by non-consumables) and orders awaiting
// confirmation, among them those an earlier run approved but never confirmed.
struct StoreOrders {
    std::vector<StoreOrder> Confirmed;
    std::vector<StoreOrder> Pending;
};

enum class PurchasesFetchFailureReason { StoreUnavailable, Unknown };
const char* ToString(PurchasesFetchFailureReason reason);

class IStoreLink {
public:
    virtual ~IStoreLink() = default;

    // Completes once connected; throws when the store cannot be reached.
    virtual Task<> ConnectAsync() = 0;
    // One attempt, no retries; answered by ProductsFetched or ProductsFetchFailed.
    virtual void FetchProducts(const std::vector<StoreProductDefinition>& catalogue) = 0;
    // Answered by PurchasesFetched or PurchasesFetchFailed.
    virtual void FetchPurchases() = 0;
    // A product the last successful fetch returned; none before one.
    virtual const StoreProduct* GetProductById(const std::string& productId) const = 0;
    // Answered by PurchasePending (approved, awaiting confirmation) or PurchaseFailed.
    virtual void Purchase(const std::string& productId) = 0;
    // Ends an order for good; an order never confirmed comes back from the next purchase fetch.
    virtual void ConfirmOrder(const StoreOrder& order) = 0;

    Event<const StoreOrder&> PurchasePending;
    // The order may be none: the store could not tell which purchase failed.
    Event<const FailedStoreOrder*> PurchaseFailed;
    Event<const std::string&> StoreDisconnected;
    Event<const std::vector<StoreProduct>&> ProductsFetched;
    Event<const std::string&> ProductsFetchFailed;
    Event<const StoreOrders&> PurchasesFetched;
    Event<PurchasesFetchFailureReason> PurchasesFetchFailed;
};

}  // namespace Engine
