/*
 * Each Notify method names its handler interface as the template argument of ForEachListener,
 * which looks up that interface's subscribers and runs the lambda on them; with no subscribers the
 * call does nothing. The lambdas capture the parameters by reference, which holds because the
 * dispatch is over before the method returns. No event is stored, so a handler that subscribes
 * later doesn't hear of earlier ones.
 */
#include "events/EventBus.h"

namespace ZAV::Runtime::Core {

void EventBus::NotifyGameEnded(bool quitRequested) {
    ForEachListener<IGameEndedHandler>([&](IGameEndedHandler& handler) { handler.OnGameEnded(quitRequested); });
}

// Nothing is compared with an earlier balance: publishing the same value twice calls the handlers
// twice.
void EventBus::NotifyBalanceUpdated(int64_t balance) {
    ForEachListener<IBalanceUpdatedHandler>(
        [&](IBalanceUpdatedHandler& handler) { handler.OnBalanceUpdated(balance); });
}

void EventBus::NotifyTutorialStarted() {
    ForEachListener<ITutorialStartedHandler>([](ITutorialStartedHandler& handler) { handler.OnTutorialStarted(); });
}

void EventBus::NotifyTutorialLeft() {
    ForEachListener<ITutorialLeftHandler>([](ITutorialLeftHandler& handler) { handler.OnTutorialLeft(); });
}

void EventBus::NotifyTutorialCompleted() {
    ForEachListener<ITutorialCompletedHandler>(
        [](ITutorialCompletedHandler& handler) { handler.OnTutorialCompleted(); });
}

void EventBus::NotifySpendVirtualCurrency(std::string itemName, std::string virtualCurrencyName, int32_t value) {
    // The strings are passed on as they are, not moved, because the same parameters serve every
    // handler; moving them could leave the second handler with empty texts.
    ForEachListener<ISpendVirtualCurrencyHandler>([&](ISpendVirtualCurrencyHandler& handler) {
        handler.OnSpendVirtualCurrency(itemName, virtualCurrencyName, value);
    });
}

void EventBus::NotifyEarnVirtualCurrency(std::string itemName, std::string virtualCurrencyName, int32_t value) {
    ForEachListener<IEarnVirtualCurrencyHandler>([&](IEarnVirtualCurrencyHandler& handler) {
        handler.OnEarnVirtualCurrency(itemName, virtualCurrencyName, value);
    });
}

void EventBus::NotifyScreenOpened(std::string screenName) {
    ForEachListener<IScreenOpenedHandler>([&](IScreenOpenedHandler& handler) { handler.OnScreenOpened(screenName); });
}

void EventBus::NotifyOverlayOpened(std::string screenName, std::string overlayName) {
    ForEachListener<IOverlayOpenedHandler>(
        [&](IOverlayOpenedHandler& handler) { handler.OnOverlayOpened(screenName, overlayName); });
}

void EventBus::NotifyOverlayClosed(std::string screenName, std::string overlayName) {
    ForEachListener<IOverlayClosedHandler>(
        [&](IOverlayClosedHandler& handler) { handler.OnOverlayClosed(screenName, overlayName); });
}

void EventBus::NotifyPopupOpened(std::string screenName, std::string popupName) {
    ForEachListener<IPopupOpenedHandler>(
        [&](IPopupOpenedHandler& handler) { handler.OnPopupOpened(screenName, popupName); });
}

void EventBus::NotifyPopupClosed(std::string screenName, std::string popupName) {
    ForEachListener<IPopupClosedHandler>(
        [&](IPopupClosedHandler& handler) { handler.OnPopupClosed(screenName, popupName); });
}

// The old value comes before the new one, and equal values are dispatched as well.
void EventBus::NotifySettingsChanged(std::string settingName, std::string oldValue, std::string newValue) {
    ForEachListener<ISettingsChangedHandler>(
        [&](ISettingsChangedHandler& handler) { handler.OnSettingsChanged(settingName, oldValue, newValue); });
}

// The button comes first here, while the overlay and popup events put the screen first. Both are
// strings, so swapped arguments still compile.
void EventBus::NotifyButtonClicked(std::string buttonName, std::string screenName) {
    ForEachListener<IButtonClickedHandler>(
        [&](IButtonClickedHandler& handler) { handler.OnButtonClicked(buttonName, screenName); });
}

void EventBus::NotifyRollRequested() {
    ForEachListener<IRollRequestedHandler>([](IRollRequestedHandler& handler) { handler.OnRollRequested(); });
}

void EventBus::NotifyScoreRequested() {
    ForEachListener<IScoreRequestedHandler>([](IScoreRequestedHandler& handler) { handler.OnScoreRequested(); });
}

void EventBus::NotifyRerollRequested() {
    ForEachListener<IRerollRequestedHandler>([](IRerollRequestedHandler& handler) { handler.OnRerollRequested(); });
}

void EventBus::NotifyTileToggled(int32_t tileIndex) {
    ForEachListener<ITileToggledHandler>([&](ITileToggledHandler& handler) { handler.OnTileToggled(tileIndex); });
}

// No return value is read, so a handler can't claim the event by returning something; priority
// decides only the order in which handlers run.
void EventBus::NotifyBackRequested() {
    ForEachListener<IBackRequestedHandler>([](IBackRequestedHandler& handler) { handler.OnBackRequested(); });
}

// If a handler of the roll request publishes this event from inside its own OnRollRequested, the
// handlers here run before the next roll request handler is called.
void EventBus::NotifyDiceRollCompleted(int32_t dice1, int32_t dice2) {
    ForEachListener<IDiceRollCompletedHandler>(
        [&](IDiceRollCompletedHandler& handler) { handler.OnDiceRollCompleted(dice1, dice2); });
}

void EventBus::NotifyDiceSelectionChanged(int32_t selectedIndex) {
    ForEachListener<IDiceSelectionChangedHandler>(
        [&](IDiceSelectionChangedHandler& handler) { handler.OnDiceSelectionChanged(selectedIndex); });
}

}  // namespace ZAV::Runtime::Core
