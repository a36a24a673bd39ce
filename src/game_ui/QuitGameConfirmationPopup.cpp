/*
 * Asks whether to leave the match and turns two buttons into a single answer. InitializeAsync
 * subscribes the buttons, ShowAsync opens the popup to an answer, and HandleOk or HandleCancel
 * shuts out further taps, reports the answer, and then spends or drops the stored action. The
 * buttons have to be set before InitializeAsync runs, and the action before OK is tapped.
 */
#include "game_ui/QuitGameConfirmationPopup.h"

#include "engine/di/Resolver.h"
#include "engine/ui/Button.h"
#include "events/EventBus.h"
#include "services/IAnalyticsService.h"
#include "ui/system/IUISystem.h"

namespace ZAV::Runtime::Core {

void QuitGameConfirmationPopup::Construct(Engine::Resolver& resolver) {
    BasePopup::Construct(resolver);
    _analyticsService = resolver.TryResolve<ThirdParty::IAnalyticsService>();
    _eventBus = resolver.TryResolve<EventBus>();
    _uiSystem = resolver.TryResolve<Services::IUISystem>();
}

Engine::Task<> QuitGameConfirmationPopup::InitializeAsync(std::string id) {
    co_await BasePopup::InitializeAsync(std::move(id));
    if (auto* ok = _okButton.Get()) _okSubscription = ok->OnClick().Subscribe([this] { HandleOk(); });
    if (auto* cancel = _cancelButton.Get()) {
        _cancelSubscription = cancel->OnClick().Subscribe([this] { HandleCancel(); });
    }
}

Engine::Task<> QuitGameConfirmationPopup::ShowAsync(bool playAnimation) {
    _answered = false;
    return BasePopup::ShowAsync(playAnimation);
}

Engine::Task<> QuitGameConfirmationPopup::DisposeAsync() {
    _okSubscription = {};
    _cancelSubscription = {};
    return BasePopup::DisposeAsync();
}

void QuitGameConfirmationPopup::SetConfirmAction(std::function<void()> confirmAction) {
    _confirmAction = std::move(confirmAction);
}

void QuitGameConfirmationPopup::QuitRequested() {
    if (_eventBus) _eventBus->NotifyGameEnded(true);
}

void QuitGameConfirmationPopup::HandleOk() {
    // A double tap lands while the hide is still running: the leaving was already reported and started.
    if (_answered) return;
    _answered = true;
    if (_eventBus) _eventBus->NotifyButtonClicked("leave_ok_button", Id());
    if (_analyticsService) _analyticsService->SendCustomEvent("game_leave");
    // Moved to a local and cleared before the call, so the action runs once and may store a new
    // one without having it wiped here. When there is an action, OnOk is not raised.
    auto action = std::move(_confirmAction);
    _confirmAction = nullptr;
    if (action) {
        HidePopup();
        action();
        return;
    }
    _onOk.Invoke();
    HidePopup();
}

void QuitGameConfirmationPopup::HandleCancel() {
    if (_answered) return;
    _answered = true;
    if (_eventBus) _eventBus->NotifyButtonClicked("leave_cancel_button", Id());
    // Dropped so that a later showing cannot run an action left over from this one.
    _confirmAction = nullptr;
    _onCancel.Invoke();
    HidePopup();
}

void QuitGameConfirmationPopup::HidePopup() {
    if (_uiSystem) {
        _uiSystem->HideAsync(Id(), true).Forget();
    } else {
        Close();
    }
}

}  // namespace ZAV::Runtime::Core
