/*
 * Plays an app store with timers, settings and one file of unconfirmed orders. Calls start
 * coroutines that wait, check that the store still exists and then raise an event; fetches read
 * the connection state when they answer, not when they are asked. A purchase needs a connection
 * and an earlier product fetch, then passes through the decider, the payment delay and the file
 * before it is announced as pending. ConfirmOrder takes it out of the list and the file again. The
 * list in memory is the source for every write, which replaces the whole file.
 */
#include "engine/outside/LocalStore.h"

#include "engine/async/Delay.h"
#include "engine/core/Log.h"
#include "engine/device/FileSystem.h"
#include "engine/device/NetworkReachability.h"
#include "engine/text/CultureInfo.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <random>
#include <stdexcept>

namespace Engine {

namespace {
// Each answer is a separate coroutine so that nothing the store holds is touched once it has gone.
Task<> AnswerLater(std::shared_ptr<bool> alive, double seconds, std::function<void()> answer) {
    co_await DelayUnscaled(seconds);
    // The coroutine holds its own reference to the flag, so the flag can be read after the store
    // is destroyed. The answers capture the store's raw pointer and must not run before this
    // check.
    if (*alive) answer();
}

// Throws on a missing or mistyped field, which the constructor catches for that row alone. A cart
// item without a quantity counts as 1, and an empty cart is accepted.
StoreOrder ParseOrder(const nlohmann::json& row) {
    StoreOrder order;
    order.OrderId = row.at("id").get<std::string>();
    if (order.OrderId.empty()) throw std::runtime_error("it has no id");
    for (const auto& item : row.at("cart")) {
        order.Cart.push_back({item.at("product").get<std::string>(), item.value("quantity", 1)});
    }
    return order;
}

// A name beside `file` that nothing holds yet.
std::filesystem::path FreeNameBeside(const std::filesystem::path& file) {
    // Tries ".unreadable", then ".unreadable-2", ".unreadable-3" and so on, so files set aside by
    // earlier runs keep their names.
    for (int n = 1;; ++n) {
        std::filesystem::path candidate = file;
        candidate += n == 1 ? ".unreadable" : ".unreadable-" + std::to_string(n);
        std::error_code error;
        // symlink_status does not follow links, so a link whose target is gone still counts as a
        // taken name.
        if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, error))) return candidate;
    }
}

// A price of 4.99 with the code USD gives "4.99 USD" where the culture writes a decimal point.
// Without a code the number stands alone.
std::string PriceTextOf(const LocalStoreProduct& product) {
    if (!product.PriceText.empty()) return product.PriceText;
    std::string text = CultureInfo::Current().FormatNumber(product.Price, 2);
    if (!product.CurrencyCode.empty()) text += " " + product.CurrencyCode;
    return text;
}
}  // namespace

LocalStore::LocalStore(std::filesystem::path dataFolder, LocalStoreSettings settings,
                       std::shared_ptr<ICheckoutDecider> decider)
    : _pendingFile(dataFolder / PENDING_ORDERS_FILE), _settings(std::move(settings)), _decider(std::move(decider)) {
    FileRead read = ReadFile(_pendingFile, 4 * 1024 * 1024);
    // No file means no orders are waiting, so there is nothing to warn about or set aside.
    if (read.status == ReadStatus::Missing) return;
    nlohmann::json root;
    try {
        // A failed read joins broken JSON and a wrong layout in the one catch below, so all three
        // warn, start with no orders and protect the file from the next write.
        if (read.status != ReadStatus::Read) throw std::runtime_error(read.error);
        root = nlohmann::json::parse(read.bytes.begin(), read.bytes.end());
        if (!root.is_object() || !root.contains("orders") || !root["orders"].is_array()) {
            throw std::runtime_error("it holds no list of orders");
        }
    } catch (const std::exception& e) {
        Log::Warning("[LocalStore] Cannot read the pending orders in " + _pendingFile.string() + ": " + e.what());
        _setAsideBeforeWrite = true;
        return;
    }
    // Order by order: one damaged entry must not cost the paid orders beside it.
    const nlohmann::json& rows = root["orders"];
    for (size_t i = 0; i < rows.size(); ++i) {
        try {
            // ParseOrder finishes before anything is added, so a row that throws leaves no
            // half-read order in the list.
            _pending.push_back(ParseOrder(rows[i]));
        } catch (const std::exception& e) {
            Log::Warning("[LocalStore] Pending order " + std::to_string(i + 1) + " in " + _pendingFile.string() +
                         " cannot be read and is left out: " + e.what());
            _setAsideBeforeWrite = true;
        }
    }
}

std::shared_ptr<LocalStore> LocalStore::Open(const std::filesystem::path& dataFolder,
                                             const std::filesystem::path& assetFolder,
                                             std::shared_ptr<ICheckoutDecider> decider) {
    LocalStoreSettings settings;
    try {
        // If this throws, the settings keep their defaults, whose product list is empty. The store
        // still opens and can connect, but its product fetch finds nothing to offer.
        settings = LocalStoreSettings::Load(assetFolder / LocalStoreSettings::ASSET_PATH);
    } catch (const std::exception& e) {
        Log::Error(std::string("[LocalStore] ") + e.what() + "; the store sells nothing this run.");
    }
    SetForcedOffline(settings.ForceOffline);
    return std::make_shared<LocalStore>(dataFolder, std::move(settings), std::move(decider));
}

LocalStore::~LocalStore() {
    *_alive = false;
}

Task<> LocalStore::ConnectAsync() {
    // Copied before the wait because the store may be gone when the coroutine resumes, and reading
    // the member then would touch freed memory.
    const std::shared_ptr<bool> alive = _alive;
    co_await DelayUnscaled(_settings.ConnectSeconds);
    // A store destroyed during the wait ends the task normally, without an exception, so
    // completion alone does not prove a connection.
    if (!*alive) co_return;
    if (_settings.ConnectThrows) throw std::runtime_error("the store cannot be reached");
    _connected = true;
    // 0 still schedules a disconnect, just without a set delay; only a negative value leaves the
    // connection open.
    if (_settings.DisconnectAfterSeconds >= 0.0) {
        AnswerLater(alive, _settings.DisconnectAfterSeconds, [this] {
            // Checked again when the timer fires, so a connection already dropped does not raise
            // StoreDisconnected a second time.
            if (_connected) Disconnect("the store closed the connection");
        }).Forget();
    }
}

void LocalStore::FetchProducts(const std::vector<StoreProductDefinition>& catalogue) {
    // The catalogue is captured by value, since the caller's vector may no longer exist when the
    // answer runs.
    AnswerLater(_alive, _settings.ProductsFetchSeconds, [this, catalogue] {
        if (!_connected) {
            ProductsFetchFailed.Invoke("the store is not connected");
            return;
        }
        if (_settings.ProductsFetchFails) {
            ProductsFetchFailed.Invoke("the store could not list its products");
            return;
        }
        // Only what the store sells: a catalogue id it does not know is left out, as a real store does.
        _products.clear();
        for (const auto& definition : catalogue) {
            auto known = std::find_if(_settings.Products.begin(), _settings.Products.end(),
                                      [&](const LocalStoreProduct& p) { return p.Id == definition.Id; });
            if (known == _settings.Products.end()) continue;
            // The definition comes from the caller; price and availability come from the settings.
            // An unavailable product is still listed, and it is Purchase that refuses it.
            _products.push_back(
                {definition, {PriceTextOf(*known), known->CurrencyCode, known->Price}, known->Available});
        }
        ProductsFetched.Invoke(_products);
    }).Forget();
}

void LocalStore::FetchPurchases() {
    AnswerLater(_alive, _settings.PurchasesFetchSeconds, [this] {
        if (!_connected || _settings.PurchasesFetchFails) {
            // A missing connection decides the reason even when the failure switch is also set.
            PurchasesFetchFailed.Invoke(_connected ? PurchasesFetchFailureReason::Unknown
                                                   : PurchasesFetchFailureReason::StoreUnavailable);
            return;
        }
        StoreOrders orders;
        // A copy, so a handler that confirms orders while going through the list changes _pending
        // and not what it is reading.
        orders.Pending = _pending;
        PurchasesFetched.Invoke(orders);
    }).Forget();
}

// The pointer leads into _products, so it is good only until the next successful product fetch
// rebuilds that list. Before the first fetch every id gives null.
const StoreProduct* LocalStore::GetProductById(const std::string& productId) const {
    auto it = std::find_if(_products.begin(), _products.end(),
                           [&](const StoreProduct& p) { return p.Definition.Id == productId; });
    return it == _products.end() ? nullptr : &*it;
}

// Both lists need the change: Purchase looks at the fetched products, while a later fetch rebuilds
// those from the settings.
void LocalStore::SetProductAvailable(const std::string& productId, bool available) {
    for (auto& product : _settings.Products) {
        if (product.Id == productId) product.Available = available;
    }
    for (auto& product : _products) {
        if (product.Definition.Id == productId) product.AvailableToPurchase = available;
    }
}

void LocalStore::Disconnect(const std::string& message) {
    // Cleared before the event, so a handler that asks IsConnected already gets false. A checkout
    // in progress is not stopped.
    _connected = false;
    StoreDisconnected.Invoke(message);
}

// Refusals are checked in a fixed order, and the first that applies gives the reason: with no
// connection and an unknown product, the answer is PurchasingUnavailable. All refusals go through
// Fail, so the caller hears of them by event.
void LocalStore::Purchase(const std::string& productId) {
    const StoreProduct* product = GetProductById(productId);
    if (!_connected) return Fail(productId, PurchaseFailureReason::PurchasingUnavailable, "not connected");
    if (product == nullptr || !product->AvailableToPurchase) {
        return Fail(productId, PurchaseFailureReason::ProductUnavailable, "not offered");
    }
    if (_checkoutOpen) return Fail(productId, PurchaseFailureReason::ExistingPurchasePending, "checkout is open");
    if (_decider == nullptr) return Fail(productId, PurchaseFailureReason::PurchasingUnavailable, "no checkout");
    // Set before the coroutine starts, because a second Purchase during the dialog or the payment
    // delay must find it. CheckoutAsync clears it once the delay is over.
    _checkoutOpen = true;
    // The product is passed by value: a fetch answered during the checkout would leave the pointer
    // dangling.
    CheckoutAsync(_alive, *product).Forget();
}

Task<> LocalStore::CheckoutAsync(std::shared_ptr<bool> alive, StoreProduct product) {
    const std::string productId = product.Definition.Id;
    // The starting value also covers a decider that throws: the purchase is then reported as
    // cancelled by the user.
    CheckoutDecision decision = CheckoutDecision::Cancel;
    try {
        // Started outside the co_await expression: g++ 12 mishandles temporaries that live across it.
        const CheckoutRequest request{productId, product.Metadata.LocalizedPriceString,
                                      product.Metadata.IsoCurrencyCode};
        Task<CheckoutDecision> asking = _decider->DecideAsync(request);
        decision = co_await asking;
    } catch (const std::exception& e) {
        Log::Warning(std::string("[LocalStore] The checkout ended without an answer: ") + e.what());
    }
    // Every wait is followed by this check before a member is used again, since the store can be
    // destroyed during either one.
    if (!*alive) co_return;
    // The store takes its time to process the payment, as a real one does.
    co_await DelayUnscaled(_settings.PurchaseSeconds);
    if (!*alive) co_return;
    // Cleared before the outcome is reported, so a handler of that outcome can start the next
    // purchase.
    _checkoutOpen = false;
    if (decision == CheckoutDecision::Cancel) {
        co_return Fail(productId, PurchaseFailureReason::UserCancelled, "the player cancelled");
    }
    if (decision == CheckoutDecision::Decline) {
        co_return Fail(productId, PurchaseFailureReason::PaymentDeclined, "the payment was declined");
    }
    StoreOrder order{NewOrderId(), {{productId, 1}}};
    // The order goes into the list and the file before anyone hears of it, so a crash while it is
    // being granted cannot lose it.
    _pending.push_back(order);
    std::string error;
    if (!WritePending(&error)) {
        // The last entry is still this order, as nothing is awaited between adding it and writing.
        // Removing it keeps the list in step with the file.
        _pending.pop_back();
        Log::Warning("[LocalStore] Cannot keep the order " + order.OrderId + ": " + error);
        co_return Fail(productId, PurchaseFailureReason::Unknown, "the order could not be stored");
    }
    // The event gets the local copy, so a handler may call ConfirmOrder at once and erase the
    // entry in _pending.
    PurchasePending.Invoke(order);
}

// Orders are matched by id alone. An unknown or already confirmed id is ignored, so confirming
// twice writes nothing.
void LocalStore::ConfirmOrder(const StoreOrder& order) {
    auto it =
        std::find_if(_pending.begin(), _pending.end(), [&](const StoreOrder& o) { return o.OrderId == order.OrderId; });
    if (it == _pending.end()) return;
    // Copied because the erase invalidates the iterator, and the caller's reference may itself
    // point into _pending, which PendingOrders exposes.
    const StoreOrder removed = *it;
    _pending.erase(it);
    std::string error;
    if (!WritePending(&error)) {
        // Still pending in the file: the next run sees it again, and its grant must be idempotent.
        Log::Warning("[LocalStore] Cannot confirm the order " + removed.OrderId + ": " + error);
    }
}

// The failed order gets a new id that is neither stored nor added to the pending list. Handlers
// receive a pointer that is valid only during the event, so they must copy what they want to keep.
void LocalStore::Fail(std::string productId, PurchaseFailureReason reason, std::string details) {
    FailedStoreOrder failed{{NewOrderId(), {{std::move(productId), 1}}}, reason, std::move(details)};
    // Always later, never inside the call that asked: callers expect the answer after Purchase returns.
    AnswerLater(_alive, 0.0, [this, failed] { PurchaseFailed.Invoke(&failed); }).Forget();
}

bool LocalStore::WritePending(std::string* error) {
    nlohmann::json orders = nlohmann::json::array();
    for (const auto& order : _pending) {
        nlohmann::json cart = nlohmann::json::array();
        for (const auto& item : order.Cart) cart.push_back({{"product", item.ProductId}, {"quantity", item.Quantity}});
        orders.push_back({{"id", order.OrderId}, {"cart", std::move(cart)}});
    }
    nlohmann::json root = {{"version", 1}, {"orders", std::move(orders)}};
    if (_setAsideBeforeWrite) {
        // What this run could not read may still be a paid order: it is kept for a person to look at,
        // never written over.
        const std::filesystem::path aside = FreeNameBeside(_pendingFile);
        std::error_code renameError;
        std::filesystem::rename(_pendingFile, aside, renameError);
        // A file that has vanished in the meantime needs no setting aside, so the write goes on.
        if (renameError && renameError != std::errc::no_such_file_or_directory) {
            if (error) *error = "cannot set " + _pendingFile.string() + " aside: " + renameError.message();
            // The flag stays set, so nothing is written until a later attempt manages to move the
            // file.
            return false;
        }
        // Cleared even if the write below then fails: the old file has left this name, and a
        // second rename would have nothing to protect.
        _setAsideBeforeWrite = false;
        if (!renameError)
            Log::Info("[LocalStore] The unreadable " + _pendingFile.string() + " is kept as " + aside.string());
    }
    return WriteFileAtomically(_pendingFile, std::string_view(root.dump(2)), error);
}

// Gives "local-" and 24 random hex digits, 30 characters in all. Nothing checks for a repeat; the
// length makes one very unlikely.
std::string LocalStore::NewOrderId() {
    static std::random_device device;
    static constexpr char HEX[] = "0123456789abcdef";
    std::string id = "local-";
    for (int i = 0; i < 24; ++i) id.push_back(HEX[device() % 16]);
    return id;
}

}  // namespace Engine
