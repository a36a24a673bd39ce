/*
 * Binds the generic subscription code of EventBusBase to IEventHandler and adds the publishing
 * side. Objects derive from a handler interface and subscribe under it; publishers call a Notify
 * method, which returns once the dispatch is over. The subscriber lists belong to the bus object,
 * so publisher and subscriber must use the same instance. A new event needs its handler interface,
 * that interface's include, and a Notify method declared here and defined in EventBus.cpp.
 */
#pragma once
// The game's event bus: one Notify method per game event, each calling On<Event> on every subscriber of
// the event's handler interface, synchronously and in priority order.

#include "events/AnalyticsEventAttribute.h"
#include "events/EventBusBase.h"
#include "events/IEventHandler.h"
#include "events/handlers/IBackRequestedHandler.h"
#include "events/handlers/IBalanceUpdatedHandler.h"
#include "events/handlers/IButtonClickedHandler.h"
#include "events/handlers/IConfirmRequestedHandler.h"
#include "events/handlers/IDiceRollCompletedHandler.h"
#include "events/handlers/IDiceSelectionChangedHandler.h"
#include "events/handlers/IEarnVirtualCurrencyHandler.h"
#include "events/handlers/IFailedPlacementHandler.h"
#include "events/handlers/IFullBoardClearAnalyticsHandler.h"
#include "events/handlers/IGameEndInfiniteHandler.h"
#include "events/handlers/IGameEndedHandler.h"
#include "events/handlers/IGameLeaveInfiniteHandler.h"
#include "events/handlers/IGameStartInfiniteHandler.h"
#include "events/handlers/INotificationPermissionNoHandler.h"
#include "events/handlers/INotificationPermissionYesHandler.h"
#include "events/handlers/IOverlayClosedHandler.h"
#include "events/handlers/IOverlayOpenedHandler.h"
#include "events/handlers/IPopupClosedHandler.h"
#include "events/handlers/IPopupOpenedHandler.h"
#include "events/handlers/IRerollRequestedHandler.h"
#include "events/handlers/IRollRequestedHandler.h"
#include "events/handlers/IScoreRequestedHandler.h"
#include "events/handlers/IScoreUpdatedHandler.h"
#include "events/handlers/IScreenOpenedHandler.h"
#include "events/handlers/ISettingsChangedHandler.h"
#include "events/handlers/IShapePlacedHandler.h"
#include "events/handlers/ISilentLoginGuestHandler.h"
#include "events/handlers/ISpendVirtualCurrencyHandler.h"
#include "events/handlers/ITileToggledHandler.h"
#include "events/handlers/ITutorialCompletedHandler.h"
#include "events/handlers/ITutorialLeftHandler.h"
#include "events/handlers/ITutorialStartedHandler.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ZAV::Runtime::Core {

// The bus doesn't own its subscribers; it holds raw pointers with a weak lifetime marker beside
// each. The base's deleted copy operations make this class noncopyable too, so pass it by
// reference or pointer.
class EventBus : public EventBusBase<IEventHandler> {
public:
    // Texts are taken by value: every handler of one dispatch sees the same text, whatever an earlier handler
    // does to the publisher's string.
    void NotifyGameEnded(bool quitRequested);
    void NotifyBalanceUpdated(int64_t balance);
    void NotifyTutorialStarted();
    void NotifyTutorialLeft();
    void NotifyTutorialCompleted();
    // The bus hands value on without checking its sign or range; spending and earning differ only
    // in the interface that is called.
    void NotifySpendVirtualCurrency(std::string itemName, std::string virtualCurrencyName, int32_t value);
    void NotifyEarnVirtualCurrency(std::string itemName, std::string virtualCurrencyName, int32_t value);
    void NotifyScreenOpened(std::string screenName);
    void NotifyOverlayOpened(std::string screenName, std::string overlayName);
    void NotifyOverlayClosed(std::string screenName, std::string overlayName);
    void NotifyPopupOpened(std::string screenName, std::string popupName);
    void NotifyPopupClosed(std::string screenName, std::string popupName);
    // Setting values travel as text, so the publisher turns numbers and switches into strings
    // first.
    void NotifySettingsChanged(std::string settingName, std::string oldValue, std::string newValue);
    void NotifyButtonClicked(std::string buttonName, std::string screenName);
    void NotifyRollRequested();
    void NotifyScoreRequested();
    void NotifyRerollRequested();
    // The index is passed on unchecked, so any range check belongs to the publisher or the
    // handlers.
    void NotifyTileToggled(int32_t tileIndex);
    void NotifyBackRequested();
    void NotifyDiceRollCompleted(int32_t dice1, int32_t dice2);
    void NotifyDiceSelectionChanged(int32_t selectedIndex);

    // Method is a view of a string literal, which lives as long as the program. Nothing ties the
    // names to the methods, so renaming a Notify method means changing its entry by hand. The
    // array size is written out too: a 13th entry doesn't compile until 12 becomes 13, and a size
    // larger than the list would leave marks with empty names at the end.
    struct AnalyticsMark {
        std::string_view Method;
        AnalyticsEventAttribute Attribute;
    };
    // The publications meant for analytics. Nothing reads this at run time; the analytics handlers subscribe
    // on their own.
    static constexpr std::array<AnalyticsMark, 12> ANALYTICS_EVENTS{{
        {"NotifyTutorialStarted", AnalyticsEventAttribute{}},
        {"NotifyTutorialLeft", AnalyticsEventAttribute{}},
        {"NotifyTutorialCompleted", AnalyticsEventAttribute{}},
        {"NotifySpendVirtualCurrency", AnalyticsEventAttribute{}},
        {"NotifyEarnVirtualCurrency", AnalyticsEventAttribute{}},
        {"NotifyScreenOpened", AnalyticsEventAttribute{}},
        {"NotifyOverlayOpened", AnalyticsEventAttribute{}},
        {"NotifyOverlayClosed", AnalyticsEventAttribute{}},
        {"NotifyPopupOpened", AnalyticsEventAttribute{}},
        {"NotifyPopupClosed", AnalyticsEventAttribute{}},
        {"NotifySettingsChanged", AnalyticsEventAttribute{}},
        {"NotifyButtonClicked", AnalyticsEventAttribute{}},
    }};
};

}  // namespace ZAV::Runtime::Core
