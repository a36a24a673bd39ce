#pragma once
// The products the game sells through the app store, in the order the shop shows them: read from the
// asset "config/InAppPurchaseConfig.json".

#include "engine/outside/IStoreLink.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ZAV::ThirdParty {

class InAppPurchaseItem {
public:
    InAppPurchaseItem() = default;
    InAppPurchaseItem(std::string productId, Engine::StoreProductKind productType, std::string displayName,
                      std::string description = {})
        : _productId(std::move(productId)),
          _productType(productType),
          _displayName(std::move(displayName)),
          _description(std::move(description)) {}

    const std::string& ProductId() const { return _productId; }
    Engine::StoreProductKind ProductType() const { return _productType; }
    // The name purchase reports use.
    const std::string& DisplayName() const { return _displayName; }
    const std::string& Description() const { return _description; }

private:
    std::string _productId;
    Engine::StoreProductKind _productType = Engine::StoreProductKind::Consumable;
    std::string _displayName;
    std::string _description;
};

class InAppPurchaseConfig {
public:
    static constexpr std::string_view ASSET_PATH = "config/InAppPurchaseConfig.json";

    InAppPurchaseConfig() = default;
    explicit InAppPurchaseConfig(std::vector<InAppPurchaseItem> items) : _items(std::move(items)) {}

    const std::vector<InAppPurchaseItem>& Items() const { return _items; }
    // The first item of exactly that id (case-sensitive), or none.
    const InAppPurchaseItem* GetItem(const std::string& productId) const;
    bool ContainsProduct(const std::string& productId) const { return GetItem(productId) != nullptr; }

    // Throw ZAV::Runtime::Utils::ConfigError naming the file and the field at fault (an item without a
    // product id, an unknown product kind).
    static InAppPurchaseConfig Parse(std::string_view jsonText, const std::string& source);
    static InAppPurchaseConfig Load(const std::filesystem::path& file);

private:
    std::vector<InAppPurchaseItem> _items;
};

}  // namespace ZAV::ThirdParty
