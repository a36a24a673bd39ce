#pragma once
// How the local store stand-in behaves: its products, how long each answer takes and the switches that
// make it fail the way a real store can. Read from the asset "config/LocalStore.json"; tests set the
// fields directly.

#include "engine/outside/IStoreLink.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct LocalStoreProduct {
    std::string Id;
    StoreProductKind Kind = StoreProductKind::Consumable;
    // Shown as it is; when empty, the price in the device's number format followed by the currency code.
    std::string PriceText;
    std::string CurrencyCode;
    double Price = 0.0;
    bool Available = true;
};

struct LocalStoreSettings {
    static constexpr std::string_view ASSET_PATH = "config/LocalStore.json";

    std::vector<LocalStoreProduct> Products;
    // Unscaled seconds until each answer.
    double ConnectSeconds = 0.2;
    double ProductsFetchSeconds = 0.3;
    double PurchasesFetchSeconds = 0.1;
    double PurchaseSeconds = 0.1;
    // Switches: the connection throws, the product fetch or the purchase fetch fails, the store drops the
    // connection this long after connecting (below 0: never).
    bool ConnectThrows = false;
    bool ProductsFetchFails = false;
    bool PurchasesFetchFails = false;
    double DisconnectAfterSeconds = -1.0;
    // The machine counts as offline whatever its interfaces say.
    bool ForceOffline = false;

    // A field of the wrong kind, a negative delay, an unknown product kind, a product without an id or a
    // repeated id throws std::runtime_error naming the file and the field; an absent field keeps its default.
    static LocalStoreSettings Parse(std::string_view jsonText, std::string_view source);
    // The defaults (no products) when the file does not exist.
    static LocalStoreSettings Load(const std::filesystem::path& file);
};

}  // namespace Engine
