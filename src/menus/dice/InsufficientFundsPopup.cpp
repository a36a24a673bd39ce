/*
 * Answers the two buttons of the popup and then hides it. Shop invokes ShopRequested before
 * clearing its subscribers, while OK clears them without a call, so a listener hears of one answer
 * at most and does not carry over to the next showing.
 */
#include "menus/dice/InsufficientFundsPopup.h"

#include "engine/di/Resolver.h"
#include "events/EventBus.h"
#include "ui/system/IUISystem.h"

namespace ZAV::Runtime::Core::UI::Displays::Popups {

void InsufficientFundsPopup::Construct(Engine::Resolver& resolver) {
    BasePopup::Construct(resolver);
    _eventBus = resolver.TryResolve<EventBus>();
    _uiSystem = resolver.TryResolve<Services::IUISystem>();
}

Engine::Task<> InsufficientFundsPopup::InitializeAsync(std::string id) {
    co_await BasePopup::InitializeAsync(std::move(id));
    if (auto* ok = _okButton.Get()) _okSubscription = ok->OnClick().Subscribe([this] { HandleOk(); });
    if (auto* shop = _shopButton.Get()) _shopSubscription = shop->OnClick().Subscribe([this] { HandleShop(); });
}

// Not a coroutine: both button handlers are gone as soon as this is called, before the base class
// builds its task.
Engine::Task<> InsufficientFundsPopup::DisposeAsync() {
    _okSubscription = {};
    _shopSubscription = {};
    return BasePopup::DisposeAsync();
}

void InsufficientFundsPopup::HandleOk() {
    if (_eventBus) _eventBus->NotifyButtonClicked("insufficient_funds_ok", Id());
    _shopRequested.Clear();
    HidePopup();
}

void InsufficientFundsPopup::HandleShop() {
    if (_eventBus) _eventBus->NotifyButtonClicked("insufficient_funds_shop", Id());
    _shopRequested.Invoke();
    // Clearing has to follow Invoke, or nobody would hear the request.
    _shopRequested.Clear();
    HidePopup();
}

void InsufficientFundsPopup::HidePopup() {
    // The UI system hides the popup by its id, and the task is not awaited. Without that system
    // the popup closes itself.
    if (_uiSystem) {
        _uiSystem->HideAsync(Id(), true).Forget();
    } else {
        Close();
    }
}

}  // namespace ZAV::Runtime::Core::UI::Displays::Popups
