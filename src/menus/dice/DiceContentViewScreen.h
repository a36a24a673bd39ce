#pragma once
// The main menu's tab page of dice faces: one cell per face of the dice library. Gold buys a face and
// equips it at once; an owned face is equipped with its select button; too little gold opens the
// insufficient-funds popup, whose Shop button leads to the shop tab (or the shop overlay without one).

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Template.h"
#include "engine/scene/Transform.h"
#include "events/handlers/IBalanceUpdatedHandler.h"
#include "events/handlers/IDiceSelectionChangedHandler.h"
#include "ui/tabs/TabContentViewScreen.h"
#include "ui/tabs/TabNavigationController.h"
#include "widgets/BalanceWidget.h"
#include "widgets/TemplateKit.h"

#include <memory>
#include <vector>

namespace ZAV::Runtime::Core {
class EventBus;
}  // namespace ZAV::Runtime::Core

namespace ZAV::Runtime::Services {
class IBalanceService;
class IDiceService;
class IUISystem;
}  // namespace ZAV::Runtime::Services

namespace ZAV::Runtime::Core::UI::Widgets {
class DiceItemWidget;
}  // namespace ZAV::Runtime::Core::UI::Widgets

namespace ZAV::Runtime::Core::UI::Screens {

class DiceContentViewScreen : public Services::TabContentViewScreen,
                              public IDiceSelectionChangedHandler,
                              public IBalanceUpdatedHandler {
public:
    void Construct(Engine::Resolver& resolver) override;
    void SetServices(std::shared_ptr<Services::IDiceService> dice, std::shared_ptr<Services::IBalanceService> balance,
                     std::shared_ptr<EventBus> eventBus, std::shared_ptr<Services::IUISystem> uiSystem);

    // Template references.
    void SetDiceItemTemplate(std::shared_ptr<const Engine::Template> cell) { _diceItemPrefab = std::move(cell); }
    void SetDiceListRoot(Engine::Transform* root) { _diceListRoot = root; }
    void SetTabNavigation(Services::TabNavigationController* controller, int shopTabIndex) {
        _tabNavigationController = controller;
        _shopTabIndex = shopTabIndex;
    }
    void SetBalanceWidget(Widgets::BalanceWidget* widget) { _balanceWidget = widget; }
    // The library names its pictures by asset key.
    void SetSprites(Kit::SpriteLookup sprites) { _sprites = std::move(sprites); }

    Engine::Task<> ShowAsync(bool playAnimation = false) override;
    Engine::Task<> HideAsync(bool playAnimation = false) override;

    void OnDiceSelectionChanged(int32_t selectedIndex) override;
    void OnBalanceUpdated(int64_t balance) override;

    const std::vector<Engine::Ref<Widgets::DiceItemWidget>>& Cells() const { return _diceItems; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void ConfigureBalanceWidget();
    void Subscribe();
    void Unsubscribe();
    void BuildDiceList();
    void ClearDiceList();
    void RefreshDiceStates();
    void HandlePurchaseClicked(Widgets::DiceItemWidget* cell);
    void HandleSelectClicked(Widgets::DiceItemWidget* cell);
    Engine::Task<> ShowInsufficientFundsPopupAsync();
    void HandleInsufficientFundsShopRequested();

    std::shared_ptr<Services::IDiceService> _diceService;
    std::shared_ptr<Services::IBalanceService> _balanceService;
    std::shared_ptr<EventBus> _eventBus;
    std::shared_ptr<Services::IUISystem> _uiSystem;

    std::shared_ptr<const Engine::Template> _diceItemPrefab;
    Engine::Ref<Engine::Transform> _diceListRoot;
    Engine::Ref<Widgets::BalanceWidget> _balanceWidget;
    Engine::Ref<Services::TabNavigationController> _tabNavigationController;
    int _shopTabIndex = 0;
    Kit::SpriteLookup _sprites;

    std::vector<Engine::Ref<Widgets::DiceItemWidget>> _diceItems;
    // The cells' own events hold these; they go with the cell.
    std::vector<Engine::Subscription> _cellSubscriptions;
    // One per showing of the popup; the popup drops them when it closes by either button.
    std::vector<Engine::Subscription> _shopRequestSubscriptions;
    bool _isSubscribed = false;
};

}  // namespace ZAV::Runtime::Core::UI::Screens
