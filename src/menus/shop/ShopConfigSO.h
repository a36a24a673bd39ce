#pragma once
// The shop's authored content: display-only special items, the gold packs matched to store products, and
// the promotional items the player claims for free on a cooldown. Icons are art keys.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ZAV::Runtime::Core::UI::Shop {

enum class EShopPromoType : int32_t { DailyGift = 0, OneTime = 1, TimeLimited = 2, AdGated = 3, Custom = 4 };

struct ShopSpecialItem {
    std::string ProductId;
    int32_t OrderId = 0;
    // Shown as written.
    std::string Title;
    std::string Description;
    std::string Icon;
    std::string BadgeLabel;
    std::string PriceLabelOverride;
    bool IsAvailable = true;
};

struct ShopGoldItem {
    std::string ProductId;
    int32_t GoldAmount = 0;
    std::string Icon;
    // Shown as written; the badge hides when blank.
    std::string DiscountBadgeText;
    // A string-table key; the ribbon hides when blank.
    std::string RibbonText;
    bool IsAvailable = true;
};

struct ShopPromotionalItem {
    EShopPromoType PromoType = EShopPromoType::Custom;
    std::string PromoId;
    int32_t OrderId = 0;
    std::string ProductId;
    int32_t GoldAmount = 0;
    // 0 or less: no cooldown.
    int32_t CooldownHours = 0;
    // 0 or less: unlimited.
    int32_t MaxClaims = 1;
    bool RequiresAd = false;
    bool IsAvailable = true;
    // A string-table key.
    std::string Title;
    std::string Description;
    std::string Icon;
    std::string BadgeLabel;
    std::string PriceLabelOverride;
};

class ShopConfigSO {
public:
    ShopConfigSO() = default;
    ShopConfigSO(std::vector<ShopSpecialItem> special, std::vector<ShopGoldItem> gold,
                 std::vector<ShopPromotionalItem> promotional)
        : _specialItems(std::move(special)), _goldItems(std::move(gold)), _promotionalItems(std::move(promotional)) {}

    const std::vector<ShopSpecialItem>& SpecialItems() const { return _specialItems; }
    const std::vector<ShopGoldItem>& GoldItems() const { return _goldItems; }
    const std::vector<ShopPromotionalItem>& PromotionalItems() const { return _promotionalItems; }

    // Throws ConfigError naming the file and field for a field of the wrong kind.
    static ShopConfigSO Parse(std::string_view jsonText, const std::string& source);
    static ShopConfigSO Load(const std::filesystem::path& file);

private:
    std::vector<ShopSpecialItem> _specialItems;
    std::vector<ShopGoldItem> _goldItems;
    std::vector<ShopPromotionalItem> _promotionalItems;
};

}  // namespace ZAV::Runtime::Core::UI::Shop
