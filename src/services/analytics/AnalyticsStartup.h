/*
 * Ties the analytics handlers to the event bus at application start. The bus and the handlers
 * arrive through the constructor as shared pointers and stay in fields; Start takes no arguments,
 * so what the constructor stored is what it has at hand. Construction therefore comes first and
 * Start second. The same series of types stands in the Inject alias, the constructor and the
 * fields, in one order throughout, so adding or removing a handler means changing all three
 * together with its include.
 */
#pragma once
// Subscribes the nineteen analytics handlers to the event bus when the app starts, each under its handler
// interface at priority 0, in a fixed order. Nothing unsubscribes them: they live as long as the app.

#include "engine/di/Deps.h"
#include "engine/di/IStartable.h"
#include "events/EventBus.h"
#include "services/analytics/handlers/ButtonClickedAnalyticsHandler.h"
#include "services/analytics/handlers/EarnVirtualCurrencyAnalyticsHandler.h"
#include "services/analytics/handlers/FullBoardClearAnalyticsAnalyticsHandler.h"
#include "services/analytics/handlers/GameEndInfiniteAnalyticsHandler.h"
#include "services/analytics/handlers/GameLeaveInfiniteAnalyticsHandler.h"
#include "services/analytics/handlers/GameStartInfiniteAnalyticsHandler.h"
#include "services/analytics/handlers/NotificationPermissionNoAnalyticsHandler.h"
#include "services/analytics/handlers/NotificationPermissionYesAnalyticsHandler.h"
#include "services/analytics/handlers/OverlayClosedAnalyticsHandler.h"
#include "services/analytics/handlers/OverlayOpenedAnalyticsHandler.h"
#include "services/analytics/handlers/PopupClosedAnalyticsHandler.h"
#include "services/analytics/handlers/PopupOpenedAnalyticsHandler.h"
#include "services/analytics/handlers/ScreenOpenedAnalyticsHandler.h"
#include "services/analytics/handlers/SettingsChangedAnalyticsHandler.h"
#include "services/analytics/handlers/SilentLoginGuestAnalyticsHandler.h"
#include "services/analytics/handlers/SpendVirtualCurrencyAnalyticsHandler.h"
#include "services/analytics/handlers/TutorialCompletedAnalyticsHandler.h"
#include "services/analytics/handlers/TutorialLeftAnalyticsHandler.h"
#include "services/analytics/handlers/TutorialStartedAnalyticsHandler.h"

#include <memory>

namespace ZAV::ThirdParty {

// Shares ownership of the bus and of each handler: none of them can be destroyed while this object
// holds its pointer, even if every other owner lets go. Destroying this object gives up only its
// own share, so a handler that is also held elsewhere lives on.
class AnalyticsStartup : public Engine::IStartable {
public:
    using Inject = Engine::Deps<
        Runtime::Core::EventBus, SilentLoginGuestAnalyticsHandler, NotificationPermissionYesAnalyticsHandler,
        NotificationPermissionNoAnalyticsHandler, TutorialStartedAnalyticsHandler, TutorialLeftAnalyticsHandler,
        TutorialCompletedAnalyticsHandler, EarnVirtualCurrencyAnalyticsHandler, FullBoardClearAnalyticsAnalyticsHandler,
        GameEndInfiniteAnalyticsHandler, GameLeaveInfiniteAnalyticsHandler, GameStartInfiniteAnalyticsHandler,
        SpendVirtualCurrencyAnalyticsHandler, OverlayClosedAnalyticsHandler, OverlayOpenedAnalyticsHandler,
        PopupClosedAnalyticsHandler, PopupOpenedAnalyticsHandler, ScreenOpenedAnalyticsHandler,
        SettingsChangedAnalyticsHandler, ButtonClickedAnalyticsHandler>;
    // Twenty parameters: the bus, then the nineteen handlers in the order of Inject. Each points
    // to a different class, so an inserted or moved handler has to land at the same position in
    // both lists to keep them matched. The pointers are taken by value, so a caller may move its
    // reference in or pass a copy and keep its own share.
    AnalyticsStartup(std::shared_ptr<Runtime::Core::EventBus> eventBus,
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
                     std::shared_ptr<ButtonClickedAnalyticsHandler> buttonClickedHandler);

    // Must keep the exact signature of the base interface, or override stops the build. A handler
    // that needs extra data at this moment has to get it through a constructor, since nothing can
    // be passed here.
    void Start() override;

private:
    // Declared first on purpose of lifetime: members are destroyed in reverse order, so this
    // reference to the bus is dropped after all the handler references below.
    std::shared_ptr<Runtime::Core::EventBus> _eventBus;
    // From here down the handlers follow the constructor's order. C++ initialises members in the
    // order they are declared, whatever order an initialiser list is written in, so moving a field
    // also moves its initialisation and its release.
    std::shared_ptr<SilentLoginGuestAnalyticsHandler> _silentLoginGuestHandler;
    std::shared_ptr<NotificationPermissionYesAnalyticsHandler> _notificationPermissionYesHandler;
    std::shared_ptr<NotificationPermissionNoAnalyticsHandler> _notificationPermissionNoHandler;
    std::shared_ptr<TutorialStartedAnalyticsHandler> _tutorialStartedHandler;
    std::shared_ptr<TutorialLeftAnalyticsHandler> _tutorialLeftHandler;
    std::shared_ptr<TutorialCompletedAnalyticsHandler> _tutorialCompletedHandler;
    std::shared_ptr<EarnVirtualCurrencyAnalyticsHandler> _earnVirtualCurrencyHandler;
    // The doubled word belongs to the type's real name and appears the same way in the include
    // path, Inject and the constructor; the field name carries it once.
    std::shared_ptr<FullBoardClearAnalyticsAnalyticsHandler> _fullBoardClearAnalyticsHandler;
    std::shared_ptr<GameEndInfiniteAnalyticsHandler> _gameEndInfiniteHandler;
    std::shared_ptr<GameLeaveInfiniteAnalyticsHandler> _gameLeaveInfiniteHandler;
    std::shared_ptr<GameStartInfiniteAnalyticsHandler> _gameStartInfiniteHandler;
    std::shared_ptr<SpendVirtualCurrencyAnalyticsHandler> _spendVirtualCurrencyHandler;
    std::shared_ptr<OverlayClosedAnalyticsHandler> _overlayClosedHandler;
    std::shared_ptr<OverlayOpenedAnalyticsHandler> _overlayOpenedHandler;
    std::shared_ptr<PopupClosedAnalyticsHandler> _popupClosedHandler;
    std::shared_ptr<PopupOpenedAnalyticsHandler> _popupOpenedHandler;
    std::shared_ptr<ScreenOpenedAnalyticsHandler> _screenOpenedHandler;
    std::shared_ptr<SettingsChangedAnalyticsHandler> _settingsChangedHandler;
    // Being last, this is the first reference released on destruction; a field added after it
    // would take that place.
    std::shared_ptr<ButtonClickedAnalyticsHandler> _buttonClickedHandler;
};

}  // namespace ZAV::ThirdParty
