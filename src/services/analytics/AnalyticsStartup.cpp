/*
 * Connects the analytics handlers to the event bus. The constructor only stores the bus and the
 * handlers; Start then subscribes each handler under the one event interface it serves. From there
 * the bus reaches a handler directly, and this object takes no part in passing on events. Its
 * lasting role is ownership: it holds shared pointers to the handlers whose raw pointers the bus
 * was given.
 */
#include "services/analytics/AnalyticsStartup.h"

namespace ZAV::ThirdParty {

// Constructor injection supplies every handler as its own concrete type, so a handler left out of
// the registration shows up when this object is made, not when its event is first raised. The
// pointers are taken by value and moved into the members, which avoids a second reference count
// change for each. No subscription is made here, so construction has no effect on the bus.
AnalyticsStartup::AnalyticsStartup(
    std::shared_ptr<Runtime::Core::EventBus> eventBus,
    std::shared_ptr<SilentLoginGuestAnalyticsHandler> silentLoginGuestHandler,
    std::shared_ptr<NotificationPermissionYesAnalyticsHandler> notificationPermissionYesHandler,
    std::shared_ptr<NotificationPermissionNoAnalyticsHandler> notificationPermissionNoHandler,
    std::shared_ptr<TutorialStartedAnalyticsHandler> tutorialStartedHandler,
    std::shared_ptr<TutorialLeftAnalyticsHandler> tutorialLeftHandler,
    std::shared_ptr<TutorialCompletedAnalyticsHandler> tutorialCompletedHandler,
    std::shared_ptr<EarnVirtualCurrencyAnalyticsHandler> earnVirtualCurrencyHandler,
    std::shared_ptr<FullBoardClearAnalyticsAnalyticsHandler> fullBoardClearAnalyticsHandler,
    std::shared_ptr<GameEndInfiniteAnalyticsHandler> gameEndInfiniteHandler,
    std::shared_ptr<GameLeaveInfiniteAnalyticsHandler> gameLeaveInfiniteHandler,
    std::shared_ptr<GameStartInfiniteAnalyticsHandler> gameStartInfiniteHandler,
    std::shared_ptr<SpendVirtualCurrencyAnalyticsHandler> spendVirtualCurrencyHandler,
    std::shared_ptr<OverlayClosedAnalyticsHandler> overlayClosedHandler,
    std::shared_ptr<OverlayOpenedAnalyticsHandler> overlayOpenedHandler,
    std::shared_ptr<PopupClosedAnalyticsHandler> popupClosedHandler,
    std::shared_ptr<PopupOpenedAnalyticsHandler> popupOpenedHandler,
    std::shared_ptr<ScreenOpenedAnalyticsHandler> screenOpenedHandler,
    std::shared_ptr<SettingsChangedAnalyticsHandler> settingsChangedHandler,
    std::shared_ptr<ButtonClickedAnalyticsHandler> buttonClickedHandler)
    : _eventBus(std::move(eventBus)),
      _silentLoginGuestHandler(std::move(silentLoginGuestHandler)),
      _notificationPermissionYesHandler(std::move(notificationPermissionYesHandler)),
      _notificationPermissionNoHandler(std::move(notificationPermissionNoHandler)),
      _tutorialStartedHandler(std::move(tutorialStartedHandler)),
      _tutorialLeftHandler(std::move(tutorialLeftHandler)),
      _tutorialCompletedHandler(std::move(tutorialCompletedHandler)),
      _earnVirtualCurrencyHandler(std::move(earnVirtualCurrencyHandler)),
      _fullBoardClearAnalyticsHandler(std::move(fullBoardClearAnalyticsHandler)),
      _gameEndInfiniteHandler(std::move(gameEndInfiniteHandler)),
      _gameLeaveInfiniteHandler(std::move(gameLeaveInfiniteHandler)),
      _gameStartInfiniteHandler(std::move(gameStartInfiniteHandler)),
      _spendVirtualCurrencyHandler(std::move(spendVirtualCurrencyHandler)),
      _overlayClosedHandler(std::move(overlayClosedHandler)),
      _overlayOpenedHandler(std::move(overlayOpenedHandler)),
      _popupClosedHandler(std::move(popupClosedHandler)),
      _popupOpenedHandler(std::move(popupOpenedHandler)),
      _screenOpenedHandler(std::move(screenOpenedHandler)),
      _settingsChangedHandler(std::move(settingsChangedHandler)),
      _buttonClickedHandler(std::move(buttonClickedHandler)) {}

// The bus is used without a null test, so a valid one is a precondition, as are valid handlers.
// Meant to run once for each object: a second call would hand the same handlers to the bus again.
void AnalyticsStartup::Start() {
    // The interface is named explicitly because the argument is a pointer to the concrete handler;
    // it converts to the interface, and the event type comes from the template argument alone. The
    // raw pointer from get() carries no ownership, so this object's members must keep the handler
    // alive for as long as the bus may call it. The same pattern holds for the lines below, all
    // with the same second argument.
    _eventBus->Subscribe<Runtime::Core::ISilentLoginGuestHandler>(_silentLoginGuestHandler.get(), 0);
    _eventBus->Subscribe<Runtime::Core::INotificationPermissionYesHandler>(_notificationPermissionYesHandler.get(), 0);
    _eventBus->Subscribe<Runtime::Core::INotificationPermissionNoHandler>(_notificationPermissionNoHandler.get(), 0);
    // Started, left and completed are separate interfaces with separate handlers, so dropping one
    // of these lines silences only that step of the tutorial.
    _eventBus->Subscribe<Runtime::Core::ITutorialStartedHandler>(_tutorialStartedHandler.get(), 0);
    _eventBus->Subscribe<Runtime::Core::ITutorialLeftHandler>(_tutorialLeftHandler.get(), 0);
    _eventBus->Subscribe<Runtime::Core::ITutorialCompletedHandler>(_tutorialCompletedHandler.get(), 0);
    _eventBus->Subscribe<Runtime::Core::IEarnVirtualCurrencyHandler>(_earnVirtualCurrencyHandler.get(), 0);
    _eventBus->Subscribe<Runtime::Core::IFullBoardClearAnalyticsHandler>(_fullBoardClearAnalyticsHandler.get(), 0);
    _eventBus->Subscribe<Runtime::Core::IGameEndInfiniteHandler>(_gameEndInfiniteHandler.get(), 0);
    _eventBus->Subscribe<Runtime::Core::IGameLeaveInfiniteHandler>(_gameLeaveInfiniteHandler.get(), 0);
    _eventBus->Subscribe<Runtime::Core::IGameStartInfiniteHandler>(_gameStartInfiniteHandler.get(), 0);
    _eventBus->Subscribe<Runtime::Core::ISpendVirtualCurrencyHandler>(_spendVirtualCurrencyHandler.get(), 0);
    _eventBus->Subscribe<Runtime::Core::IOverlayClosedHandler>(_overlayClosedHandler.get(), 0);
    _eventBus->Subscribe<Runtime::Core::IOverlayOpenedHandler>(_overlayOpenedHandler.get(), 0);
    _eventBus->Subscribe<Runtime::Core::IPopupClosedHandler>(_popupClosedHandler.get(), 0);
    _eventBus->Subscribe<Runtime::Core::IPopupOpenedHandler>(_popupOpenedHandler.get(), 0);
    _eventBus->Subscribe<Runtime::Core::IScreenOpenedHandler>(_screenOpenedHandler.get(), 0);
    _eventBus->Subscribe<Runtime::Core::ISettingsChangedHandler>(_settingsChangedHandler.get(), 0);
    // The last of nineteen subscriptions, one for each handler member; a handler without such a
    // line would be built and held but never reached through this class.
    _eventBus->Subscribe<Runtime::Core::IButtonClickedHandler>(_buttonClickedHandler.get(), 0);
}

}  // namespace ZAV::ThirdParty
