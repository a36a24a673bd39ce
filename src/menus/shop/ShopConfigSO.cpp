/*
 * Reads the shop's authored JSON into a ShopConfigSO. Load fetches a file's text and hands it to
 * Parse, which walks the special, gold and promotional arrays with one ConfigReader, fills one
 * struct per entry and moves the three lists into the result.
 */
#include "menus/shop/ShopConfigSO.h"

#include "config/ConfigReader.h"

namespace ZAV::Runtime::Core::UI::Shop {

ShopConfigSO ShopConfigSO::Parse(std::string_view jsonText, const std::string& source) {
    Utils::ConfigReader reader(jsonText, source);
    // The quoted names are the contract with the authored JSON: a struct member can be renamed
    // freely, but a changed string no longer matches existing files.
    auto special =
        reader.Objects<ShopSpecialItem>("_specialItems", [](Utils::ConfigReader& entry, ShopSpecialItem& item) {
            entry.Read("ProductId", item.ProductId);
            entry.Read("OrderId", item.OrderId);
            entry.Read("Title", item.Title);
            entry.Read("Description", item.Description);
            entry.Read("Icon", item.Icon);
            entry.Read("BadgeLabel", item.BadgeLabel);
            entry.Read("PriceLabelOverride", item.PriceLabelOverride);
            entry.Read("IsAvailable", item.IsAvailable);
        });
    // Gold entries have no OrderId, title or description, unlike the other two kinds.
    auto gold = reader.Objects<ShopGoldItem>("_goldItems", [](Utils::ConfigReader& entry, ShopGoldItem& item) {
        entry.Read("ProductId", item.ProductId);
        entry.Read("GoldAmount", item.GoldAmount);
        entry.Read("Icon", item.Icon);
        entry.Read("DiscountBadgeText", item.DiscountBadgeText);
        entry.Read("RibbonText", item.RibbonText);
        entry.Read("IsAvailable", item.IsAvailable);
    });
    // These entries carry both a PromoId and a ProductId, and the claim rules (CooldownHours,
    // MaxClaims, RequiresAd) exist only here.
    auto promotional = reader.Objects<ShopPromotionalItem>(
        "_promotionalItems", [](Utils::ConfigReader& entry, ShopPromotionalItem& item) {
            entry.Read("PromoType", item.PromoType, 0);
            entry.Read("PromoId", item.PromoId);
            entry.Read("OrderId", item.OrderId);
            entry.Read("ProductId", item.ProductId);
            entry.Read("GoldAmount", item.GoldAmount);
            entry.Read("CooldownHours", item.CooldownHours);
            entry.Read("MaxClaims", item.MaxClaims);
            entry.Read("RequiresAd", item.RequiresAd);
            entry.Read("IsAvailable", item.IsAvailable);
            entry.Read("Title", item.Title);
            entry.Read("Description", item.Description);
            entry.Read("Icon", item.Icon);
            entry.Read("BadgeLabel", item.BadgeLabel);
            entry.Read("PriceLabelOverride", item.PriceLabelOverride);
        });
    // Comes after all three sections, once every known field has been asked for.
    reader.WarnUnknownFields();
    return ShopConfigSO(std::move(special), std::move(gold), std::move(promotional));
}

// The path doubles as the source name, so a parse error can say which file it came from.
ShopConfigSO ShopConfigSO::Load(const std::filesystem::path& file) {
    return Parse(Utils::ConfigReader::ReadFile(file), file.string());
}

}  // namespace ZAV::Runtime::Core::UI::Shop
