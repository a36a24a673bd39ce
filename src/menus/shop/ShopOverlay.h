#pragma once
// The shop page over the current screen ("shop"), for callers that are not on the main menu's shop tab.
// Its page keeps its built sections between shows; every show shows the page too, and a hide hides the
// page before the overlay's own hide.

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "menus/shop/TabbedShopContentScreen.h"
#include "ui/elements/BaseOverlay.h"

namespace ZAV::Runtime::Core::UI::Overlays {

class ShopOverlay : public Services::BaseOverlay {
public:
    // Template reference; without it the first page among the overlay's descendants is used.
    void SetShopScreen(Screens::TabbedShopContentScreen* page) { _shopScreen = page; }
    Screens::TabbedShopContentScreen* ShopScreen() const { return _shopScreen.Get(); }
    // The frame's close button hides the overlay by its own hide, as a tap on the backdrop does.
    void SetCloseButton(Engine::Button* button) {
        _closeSubscription =
            button != nullptr ? button->OnClick().Subscribe([this] { Close(); }) : Engine::Subscription{};
    }

    Engine::Task<> InitializeAsync(std::string id) override;
    Engine::Task<> ShowAsync(bool playAnimation = false) override;
    Engine::Task<> HideAsync(bool playAnimation = false) override;

private:
    Engine::Ref<Screens::TabbedShopContentScreen> _shopScreen;
    Engine::Subscription _closeSubscription;
};

}  // namespace ZAV::Runtime::Core::UI::Overlays
