#include "menus/shop/ShopConfigSO.h"

#include "config/ConfigReader.h"

namespace ZAV::Runtime::Core::UI::Shop {

ShopConfigSO ShopConfigSO::Parse(std::string_view jsonText, const std::string& source) {
    Utils::ConfigReader reader(jsonText, source);
    std::vector<ShopSpecialItem> special;
    for (auto& entry : reader.ObjectList("_specialItems")) {
        ShopSpecialItem item;
        item.ProductId = entry.String("ProductId");
        item.OrderId = entry.Int32("OrderId", item.OrderId);
        item.Title = entry.String("Title");
        item.Description = entry.String("Description");
        item.Icon = entry.String("Icon");
        item.BadgeLabel = entry.String("BadgeLabel");
        item.PriceLabelOverride = entry.String("PriceLabelOverride");
        item.IsAvailable = entry.Bool("IsAvailable", item.IsAvailable);
        entry.WarnUnknownFields();
        special.push_back(std::move(item));
    }
    std::vector<ShopGoldItem> gold;
    for (auto& entry : reader.ObjectList("_goldItems")) {
        ShopGoldItem item;
        item.ProductId = entry.String("ProductId");
        item.GoldAmount = entry.Int32("GoldAmount", item.GoldAmount);
        item.Icon = entry.String("Icon");
        item.DiscountBadgeText = entry.String("DiscountBadgeText");
        item.RibbonText = entry.String("RibbonText");
        item.IsAvailable = entry.Bool("IsAvailable", item.IsAvailable);
        entry.WarnUnknownFields();
        gold.push_back(std::move(item));
    }
    std::vector<ShopPromotionalItem> promotional;
    for (auto& entry : reader.ObjectList("_promotionalItems")) {
        ShopPromotionalItem item;
        item.PromoType = static_cast<EShopPromoType>(entry.Int32("PromoType", static_cast<int32_t>(item.PromoType), 0));
        item.PromoId = entry.String("PromoId");
        item.OrderId = entry.Int32("OrderId", item.OrderId);
        item.ProductId = entry.String("ProductId");
        item.GoldAmount = entry.Int32("GoldAmount", item.GoldAmount);
        item.CooldownHours = entry.Int32("CooldownHours", item.CooldownHours);
        item.MaxClaims = entry.Int32("MaxClaims", item.MaxClaims);
        item.RequiresAd = entry.Bool("RequiresAd", item.RequiresAd);
        item.IsAvailable = entry.Bool("IsAvailable", item.IsAvailable);
        item.Title = entry.String("Title");
        item.Description = entry.String("Description");
        item.Icon = entry.String("Icon");
        item.BadgeLabel = entry.String("BadgeLabel");
        item.PriceLabelOverride = entry.String("PriceLabelOverride");
        entry.WarnUnknownFields();
        promotional.push_back(std::move(item));
    }
    reader.WarnUnknownFields();
    return ShopConfigSO(std::move(special), std::move(gold), std::move(promotional));
}

ShopConfigSO ShopConfigSO::Load(const std::filesystem::path& file) {
    return Parse(Utils::ConfigReader::ReadFile(file), file.string());
}

}  // namespace ZAV::Runtime::Core::UI::Shop
