/*
 * Reads the in-app product list from JSON and finds items by product id. One bad row throws out of
 * Parse, so the caller never receives a partly filled configuration.
 */
#include "services/purchasing/InAppPurchaseConfig.h"

#include "config/ConfigError.h"
#include "config/ConfigReader.h"

namespace ZAV::ThirdParty {

const InAppPurchaseItem* InAppPurchaseConfig::GetItem(const std::string& productId) const {
    // The first match wins. The pointer refers into this object's own list, so it must not outlive
    // the configuration.
    for (const auto& item : _items) {
        if (item.ProductId() == productId) return &item;
    }
    return nullptr;
}

InAppPurchaseConfig InAppPurchaseConfig::Parse(std::string_view jsonText, const std::string& source) {
    Runtime::Utils::ConfigReader root(jsonText, source);
    std::vector<InAppPurchaseItem> items;
    root.EachObject("Items", [&items](Runtime::Utils::ConfigReader& row) {
        std::string id = row.String("ProductId");
        if (id.empty()) throw Runtime::Utils::ConfigError(row.Source() + ": an item needs its ProductId");
        // A row without a ProductType counts as "Consumable"; a name that does not parse is an
        // error.
        const std::string kindName = row.String("ProductType", "Consumable");
        auto kind = Engine::ParseStoreProductKind(kindName);
        if (!kind)
            throw Runtime::Utils::ConfigError(row.Source() + ": ProductType '" + kindName + "' names no product kind");
        items.emplace_back(std::move(id), *kind, row.String("DisplayName"), row.String("Description"));
    });
    root.WarnUnknownFields();
    return InAppPurchaseConfig(std::move(items));
}

InAppPurchaseConfig InAppPurchaseConfig::Load(const std::filesystem::path& file) {
    // The path doubles as the source name given to the reader.
    return Parse(Runtime::Utils::ConfigReader::ReadFile(file), file.string());
}

}  // namespace ZAV::ThirdParty
