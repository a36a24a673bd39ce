/*
 * Turns a purchase request into a dialog and waits for the player's decision. The decider shows
 * the popup, hands it the question together with a completion source, and stays suspended until a
 * button, a hide, a disposal or a destruction completes that source. The popup holds at most one
 * open source and answers Cancel when it goes away unanswered.
 */
#include "menus/shop/CheckoutDialog.h"

#include "ui/system/IUISystem.h"
#include "ui/system/UIConfigIds.h"

namespace ZAV::Runtime::Core::UI::Displays::Popups {

using Engine::CheckoutDecision;

void CheckoutPopup::SetParts(const Parts& parts) {
    _itemText = parts.item;
    _priceText = parts.price;
    _buyButton = parts.buy;
    _cancelButton = parts.cancel;
    _declineButton = parts.decline;
}

Engine::Task<> CheckoutPopup::InitializeAsync(std::string id) {
    co_await BasePopup::InitializeAsync(std::move(id));
    // The buttons are read here, so SetParts has to run first; a missing one gets no subscription.
    if (auto* b = _buyButton.Get())
        _buySubscription = b->OnClick().Subscribe([this] { Answer(CheckoutDecision::Buy); });
    if (auto* b = _cancelButton.Get()) {
        _cancelSubscription = b->OnClick().Subscribe([this] { Answer(CheckoutDecision::Cancel); });
    }
    if (auto* b = _declineButton.Get()) {
        _declineSubscription = b->OnClick().Subscribe([this] { Answer(CheckoutDecision::Decline); });
    }
}

void CheckoutPopup::Ask(const std::string& item, const std::string& price,
                        Engine::TaskCompletionSource<CheckoutDecision> answer) {
    if (_pending) _pending->TrySetResult(CheckoutDecision::Cancel);
    _pending = std::move(answer);
    if (auto* label = _itemText.Get()) label->SetText(item);
    if (auto* label = _priceText.Get()) label->SetText(price);
}

void CheckoutPopup::Answer(CheckoutDecision decision) {
    // One answer per question: a second tap while the popup closes finds none pending.
    if (!_pending) return;
    // Taken out and cleared before completing: moving from an optional leaves it engaged, and the
    // hide below leads to CancelPending, which must find nothing open. After a tap on Buy the
    // waiter sees only Buy.
    auto pending = std::move(*_pending);
    _pending.reset();
    pending.TrySetResult(decision);
    if (_uiSystem) {
        _uiSystem->HideAsync(Id(), true).Forget();
    } else {
        Close();
    }
}

void CheckoutPopup::CancelPending() {
    if (!_pending) return;
    auto pending = std::move(*_pending);
    _pending.reset();
    pending.TrySetResult(CheckoutDecision::Cancel);
}

Engine::Task<> CheckoutPopup::HideAsync(bool playAnimation) {
    // The back action or a hide from outside leaves the store waiting otherwise.
    CancelPending();
    co_await BasePopup::HideAsync(playAnimation);
}

void CheckoutPopup::OnDestroy() {
    CancelPending();
    BasePopup::OnDestroy();
}

Engine::Task<> CheckoutPopup::DisposeAsync() {
    // Not a coroutine: the cancel and the unsubscribing happen at the call itself, before the base
    // is asked for its task.
    CancelPending();
    _buySubscription = {};
    _cancelSubscription = {};
    _declineSubscription = {};
    return BasePopup::DisposeAsync();
}

Engine::Task<CheckoutDecision> CheckoutDialogDecider::DecideAsync(const Engine::CheckoutRequest& request) {
    // Copied before the first suspension: the caller's request need not outlive this call.
    const std::string item = _describe ? _describe(request.ProductId) : request.ProductId;
    const std::string price = request.PriceText;
    auto ui = _uiSystem ? _uiSystem() : nullptr;
    if (!ui) co_return CheckoutDecision::Cancel;
    // The popup receives a copy of this source that shares its result, so an answer given there
    // completes the task awaited at the end.
    Engine::TaskCompletionSource<CheckoutDecision> answer;
    bool asked = false;
    co_await ui->ShowAsync(
        std::string(Services::UIConfigIds::Checkout),
        [&](Services::IUIElement& element) {
            auto* popup = dynamic_cast<CheckoutPopup*>(&element);
            if (popup == nullptr) return;
            popup->SetUISystem(ui);
            popup->Ask(item, price, answer);
            asked = true;
        },
        true);
    // No popup took the question, so nobody would complete the source and awaiting it would never
    // end.
    if (!asked) co_return CheckoutDecision::Cancel;
    co_return co_await answer.Task();
}

}  // namespace ZAV::Runtime::Core::UI::Displays::Popups
