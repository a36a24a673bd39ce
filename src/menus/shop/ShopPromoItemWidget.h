#pragma once
// One cell of the shop's promotional section (free gold claimed on a cooldown, at most so many times), and
// in a plain display form one of its special items. Its state comes from the catalogue item, the saved
// claim record and the time: unavailable, claimed for good, cooling down (counting to the next claim),
// or claimable.

#include "engine/core/Event.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/shop/ShopConfigSO.h"
#include "menus/shop/UtcTime.h"
#include "save/records/PromoItemData.h"
#include "ui/elements/BaseWidget.h"
#include "widgets/TemplateKit.h"

#include <memory>
#include <optional>
#include <string>

namespace ZAV::Runtime::Core::UI::Widgets {

class ShopPromoItemWidget : public Services::BaseWidget {
public:
    enum class CountdownMode : int32_t { None = 0, UntilCooldownEnd = 1 };

    static constexpr const char* UnavailableText = "Unavailable";
    static constexpr const char* ClaimedText = "Claimed";

    // Template references.
    void SetParts(Engine::Button* button, Engine::Image* icon, Engine::Text* title, Engine::Text* countdown) {
        _button = button;
        _iconImage = icon;
        _titleText = title;
        _countdownText = countdown;
    }
    void SetSprites(Kit::SpriteLookup sprites) { _sprites = std::move(sprites); }
    void SetClock(Shop::UtcNow now) { _now = std::move(now); }

    // The promotional form; `saveData` may be null (never claimed), `data` too (shown as unavailable).
    void Configure(const Shop::ShopPromotionalItem* data, const SaveSystem::PromoItemData* saveData,
                   std::optional<Shop::UtcTime> nowUtc = std::nullopt);
    // The display form of a special item; only the title, the icon and the availability are used.
    void Configure(const std::string& title, const std::string& description, const std::string& price,
                   const std::string& badge, std::shared_ptr<Engine::Sprite> icon, bool isAvailable);
    void SetInteractable(bool interactable);
    void BeginCountdown(Shop::UtcTime targetUtc, CountdownMode mode, Shop::UtcTime nowUtc, const std::string& prefix,
                        bool isInteractable);

    std::string ItemId;
    std::string PromoId;
    Engine::Event<ShopPromoItemWidget*>& Clicked() { return _clicked; }

    bool IsInteractable() const { return _button && _button->Interactable(); }
    // What the countdown label shows, empty when it is hidden.
    std::string CountdownLabel() const;
    CountdownMode Mode() const { return _countdownMode; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ResetState();
    void SetIcon(std::shared_ptr<Engine::Sprite> icon);
    void UpdateCountdown(Shop::UtcTime now);
    void ShowCountdown(const std::string& message);
    void HideCountdown();
    Shop::UtcTime Now() const { return _now ? _now() : Shop::UtcClock::now(); }

    Engine::Ref<Engine::Button> _button;
    Engine::Ref<Engine::Image> _iconImage;
    Engine::Ref<Engine::Text> _titleText;
    Engine::Ref<Engine::Text> _countdownText;
    Kit::SpriteLookup _sprites;
    Shop::UtcNow _now;

    Shop::UtcTime _countdownTargetUtc = Shop::UtcTime::min();
    CountdownMode _countdownMode = CountdownMode::None;
    bool _permanentlyLocked = false;
    Engine::Event<ShopPromoItemWidget*> _clicked;
    Engine::Subscription _tapSubscription;
};

}  // namespace ZAV::Runtime::Core::UI::Widgets
