#pragma once
// One gold pack of the shop: its picture, the gold it holds, the store's price, and an optional badge and
// ribbon. The pack's icon is where coins start from when gold is bought.

#include "engine/core/Event.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Vector3.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/shop/ShopConfigSO.h"
#include "ui/elements/BaseWidget.h"
#include "widgets/TemplateKit.h"

#include <cstdint>
#include <string>

namespace ZAV::Runtime::Core::UI::Widgets {

class ShopGoldItemWidget : public Services::BaseWidget {
public:
    struct Parts {
        Engine::Button* button = nullptr;
        Engine::Image* icon = nullptr;
        Engine::RectTransform* iconTransform = nullptr;
        Engine::Text* amount = nullptr;
        Engine::Text* price = nullptr;
        // Each sits inside an object shown only while it has something to say.
        Engine::Text* badge = nullptr;
        Engine::Text* ribbon = nullptr;
    };
    // Template references.
    void SetParts(const Parts& parts);
    void SetSprites(Kit::SpriteLookup sprites) { _sprites = std::move(sprites); }

    // Null data only locks the button.
    void Configure(const Shop::ShopGoldItem* data, const std::string& price);
    void SetInteractable(bool interactable);
    Engine::Vector3 IconWorldCenter() const;
    static std::string FormatAmount(int64_t amount);

    std::string ItemId;
    Engine::Event<ShopGoldItemWidget*>& Clicked() { return _clicked; }
    Engine::Button* Button() const { return _button.Get(); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Ref<Engine::Button> _button;
    Engine::Ref<Engine::Image> _iconImage;
    Engine::Ref<Engine::RectTransform> _iconTransform;
    Engine::Ref<Engine::Text> _amountText;
    Engine::Ref<Engine::Text> _priceText;
    Engine::Ref<Engine::Text> _badgeText;
    Engine::Ref<Engine::Text> _ribbonText;
    Kit::SpriteLookup _sprites;
    Engine::Event<ShopGoldItemWidget*> _clicked;
    Engine::Subscription _tapSubscription;
};

}  // namespace ZAV::Runtime::Core::UI::Widgets
