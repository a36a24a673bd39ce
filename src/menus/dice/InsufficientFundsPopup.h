#pragma once
// "Not enough gold" ("insufficient-funds"): OK closes it, Shop closes it and asks whoever opened it to lead
// the player to the shop. A subscription to ShopRequested lasts for one answer: either button drops them.

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "ui/elements/BasePopup.h"

#include <memory>

namespace ZAV::Runtime::Core {
class EventBus;
}  // namespace ZAV::Runtime::Core

namespace ZAV::Runtime::Services {
class IUISystem;
}  // namespace ZAV::Runtime::Services

namespace ZAV::Runtime::Core::UI::Displays::Popups {

class InsufficientFundsPopup : public Services::BasePopup {
public:
    void Construct(Engine::Resolver& resolver) override;
    void SetServices(std::shared_ptr<EventBus> eventBus, std::shared_ptr<Services::IUISystem> uiSystem) {
        _eventBus = std::move(eventBus);
        _uiSystem = std::move(uiSystem);
    }
    void SetButtons(Engine::Button* ok, Engine::Button* shop) {
        _okButton = ok;
        _shopButton = shop;
    }

    Engine::Task<> InitializeAsync(std::string id) override;
    Engine::Task<> DisposeAsync() override;

    Engine::Event<>& ShopRequested() { return _shopRequested; }

private:
    void HandleOk();
    void HandleShop();
    void HidePopup();

    std::shared_ptr<EventBus> _eventBus;
    std::shared_ptr<Services::IUISystem> _uiSystem;
    Engine::Ref<Engine::Button> _okButton;
    Engine::Ref<Engine::Button> _shopButton;
    Engine::Subscription _okSubscription;
    Engine::Subscription _shopSubscription;
    Engine::Event<> _shopRequested;
};

}  // namespace ZAV::Runtime::Core::UI::Displays::Popups
