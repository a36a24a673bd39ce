/*
 * Runs the page that lists the dice for sale. Showing it connects the balance widget, listens to
 * the event bus and builds one row per die; hiding it stops the listening. Taps and bus events
 * change no row directly: the dice service holds the state, and the rows are configured again from
 * it. A die that cannot be afforded leads to a popup, and from there to the shop.
 */
#include "menus/dice/DiceContentViewScreen.h"

#include "core/services/IBalanceService.h"
#include "core/services/IDiceService.h"
#include "engine/async/When.h"
#include "engine/core/Log.h"
#include "engine/di/Resolver.h"
#include "engine/scene/GameObject.h"
#include "events/EventBus.h"
#include "menus/dice/DiceItemWidget.h"
#include "menus/dice/InsufficientFundsPopup.h"
#include "ui/system/IUISystem.h"
#include "ui/system/UIConfigIds.h"
#include "ui/tabs/TabNavigationController.h"

namespace ZAV::Runtime::Core::UI::Screens {

using Widgets::DiceItemWidget;

// Each service may be missing and is then null, so the methods below test what they need and skip
// their work without it.
void DiceContentViewScreen::Construct(Engine::Resolver& resolver) {
    TabContentViewScreen::Construct(resolver);
    SetServices(resolver.TryResolve<Services::IDiceService>(), resolver.TryResolve<Services::IBalanceService>(),
                resolver.TryResolve<EventBus>(), resolver.TryResolve<Services::IUISystem>());
}

// Call this while the page is not subscribed: Unsubscribe talks to the bus held at that moment,
// and a bus swapped in between would not know this page.
void DiceContentViewScreen::SetServices(std::shared_ptr<Services::IDiceService> dice,
                                        std::shared_ptr<Services::IBalanceService> balance,
                                        std::shared_ptr<EventBus> eventBus,
                                        std::shared_ptr<Services::IUISystem> uiSystem) {
    _diceService = std::move(dice);
    _balanceService = std::move(balance);
    _eventBus = std::move(eventBus);
    _uiSystem = std::move(uiSystem);
}

Engine::Task<> DiceContentViewScreen::ShowAsync(bool playAnimation) {
    // Read after the show: a page torn down meanwhile ends the show without filling itself in.
    const Engine::CancellationToken destroyed = DestroyCancellationToken();
    co_await TabContentViewScreen::ShowAsync(playAnimation);
    if (destroyed.IsCancellationRequested()) co_return;
    ConfigureBalanceWidget();
    // Listening starts before the rows are built, and neither step waits, so no change can fall
    // between them. Showing the page again adds no second subscription but does rebuild the rows.
    Subscribe();
    BuildDiceList();
}

Engine::Task<> DiceContentViewScreen::HideAsync(bool playAnimation) {
    // Done before the hide animation, so events no longer touch a page on its way out. The rows
    // stay until the next show or the page's end.
    Unsubscribe();
    co_await TabContentViewScreen::HideAsync(playAnimation);
}

void DiceContentViewScreen::Start() {
    TabContentViewScreen::Start();
    ConfigureBalanceWidget();
}

void DiceContentViewScreen::OnDestroy() {
    // The bus was given a plain pointer to this page, so it must be taken back before the page is
    // gone.
    Unsubscribe();
    ClearDiceList();
    TabContentViewScreen::OnDestroy();
}

// The index is not needed: selecting one die also deselects another, so all rows are read again.
void DiceContentViewScreen::OnDiceSelectionChanged(int32_t) {
    RefreshDiceStates();
}

void DiceContentViewScreen::OnBalanceUpdated(int64_t) {
    RefreshDiceStates();
}

void DiceContentViewScreen::ConfigureBalanceWidget() {
    auto* widget = _balanceWidget.Get();
    // Tried both at start and at each show; until the widget and both services are there, the
    // widget is left untouched.
    if (widget == nullptr || !_balanceService || !_eventBus) return;
    widget->Configure(_balanceService, _eventBus);
    widget->GetGameObject().SetActive(true);
}

void DiceContentViewScreen::Subscribe() {
    if (_isSubscribed || !_eventBus) return;
    _eventBus->Subscribe<IDiceSelectionChangedHandler>(this, 0);
    _eventBus->Subscribe<IBalanceUpdatedHandler>(this, 0);
    _isSubscribed = true;
}

void DiceContentViewScreen::Unsubscribe() {
    if (!_isSubscribed || !_eventBus) return;
    _eventBus->Unsubscribe<IDiceSelectionChangedHandler>(this);
    _eventBus->Unsubscribe<IBalanceUpdatedHandler>(this);
    _isSubscribed = false;
}

void DiceContentViewScreen::BuildDiceList() {
    // Clearing first keeps a repeated show from listing each die twice.
    ClearDiceList();
    if (!_diceService || !_diceItemPrefab || !_diceListRoot) return;
    const auto& dice = _diceService->AllDice();
    for (int32_t i = 0; i < static_cast<int32_t>(dice.size()); ++i) {
        auto* object = _diceItemPrefab->Instantiate(&_diceListRoot->GetGameObject());
        auto* cell = object != nullptr ? object->GetComponent<DiceItemWidget>() : nullptr;
        if (cell == nullptr) continue;
        object->SetActive(true);
        // The position in the service's list becomes the row's index, and later calls to the
        // service use it to name the die.
        cell->Configure(i, _sprites ? _sprites(dice[i].MenuImage) : nullptr, _diceService->IsPurchased(i),
                        _diceService->IsSelected(i), dice[i].Price);
        _cellSubscriptions.push_back(
            cell->PurchaseClicked().Subscribe([this](DiceItemWidget* tapped) { HandlePurchaseClicked(tapped); }));
        _cellSubscriptions.push_back(
            cell->SelectClicked().Subscribe([this](DiceItemWidget* tapped) { HandleSelectClicked(tapped); }));
        _diceItems.emplace_back(cell);
    }
}

void DiceContentViewScreen::ClearDiceList() {
    // The subscriptions go first, so a row being destroyed can no longer call back into the page.
    _cellSubscriptions.clear();
    for (auto& cell : _diceItems) {
        if (auto* alive = cell.Get()) Engine::GameObject::Destroy(&alive->GetGameObject());
    }
    _diceItems.clear();
}

void DiceContentViewScreen::RefreshDiceStates() {
    if (!_diceService) return;
    const auto& dice = _diceService->AllDice();
    for (auto& ref : _diceItems) {
        auto* cell = ref.Get();
        if (cell == nullptr) continue;
        const int32_t index = cell->Index();
        // The list may have changed since the rows were built: with 4 dice left, a row with index
        // 4 is skipped instead of reading past the end.
        if (index < 0 || index >= static_cast<int32_t>(dice.size())) continue;
        cell->Configure(index, _sprites ? _sprites(dice[index].MenuImage) : nullptr, _diceService->IsPurchased(index),
                        _diceService->IsSelected(index), dice[index].Price);
    }
}

void DiceContentViewScreen::HandlePurchaseClicked(DiceItemWidget* cell) {
    if (cell == nullptr || !_diceService) return;
    if (_diceService->CanAfford(cell->Index())) {
        _diceService->TryPurchaseAndEquip(cell->Index());
        // Refreshed whether or not the purchase went through, and without relying on a bus event
        // to do it.
        RefreshDiceStates();
        return;
    }
    // The tap handler does not wait for the popup; the task runs on by itself.
    ShowInsufficientFundsPopupAsync().Forget();
    Engine::Log::Warning("[DiceContentViewScreen] Insufficient balance for dice purchase.");
}

void DiceContentViewScreen::HandleSelectClicked(DiceItemWidget* cell) {
    if (cell == nullptr || !_diceService) return;
    _diceService->Equip(cell->Index());
    RefreshDiceStates();
}

Engine::Task<> DiceContentViewScreen::ShowInsufficientFundsPopupAsync() {
    if (!_uiSystem) co_return;
    // The local copy keeps the UI system alive while the task waits.
    auto ui = _uiSystem;
    // The popup is the UI system's and shows on; only this page's wait for it ends with the page.
    auto shown = co_await Engine::WithCancellation(
        ui->ShowAsync(std::string(Services::UIConfigIds::InsufficientFunds), {}, true), DestroyCancellationToken());
    auto* popup = shown.As<Displays::Popups::InsufficientFundsPopup>();
    if (popup == nullptr) co_return;
    // Held by the page, so the popup's request stops reaching it once the page is gone.
    _shopRequestSubscriptions.push_back(
        popup->ShopRequested().Subscribe([this] { HandleInsufficientFundsShopRequested(); }));
}

void DiceContentViewScreen::HandleInsufficientFundsShopRequested() {
    // The shop tab is preferred. Only when there are no tabs, or the tab does not open, is the
    // shop shown through the UI system.
    if (auto* tabs = _tabNavigationController.Get(); tabs != nullptr && tabs->OpenTab(_shopTabIndex)) return;
    if (!_uiSystem) {
        Engine::Log::Warning("[DiceContentViewScreen] UI system not available; cannot open shop.");
        return;
    }
    _uiSystem->ShowAsync(std::string(Services::UIConfigIds::Shop), {}, true).Forget();
}

}  // namespace ZAV::Runtime::Core::UI::Screens
