/*
 * Gives publishers one typed call per event, so that they need not know who listens. Subscribers
 * are handled by EventBusBase, with IEventHandler as the common root of the handler interfaces;
 * the methods here differ only in the event and the data they carry. Beside them stands a constant
 * table that marks twelve of the publications by method name. Game end, balance, dice, tile, back
 * and the roll, score and reroll requests are not in it.
 */
#pragma once
// The game's event bus: one Notify method per game event, each calling On<Event> on every subscriber of
// the event's handler interface, synchronously and in priority order.

#include "core/events/AnalyticsEventAttribute.h"
#include "core/events/EventBusBase.h"
#include "core/events/IEventHandler.h"
#include "core/events/handlers/IBackRequestedHandler.h"
#include "core/events/handlers/IBalanceUpdatedHandler.h"
#include "core/events/handlers/IButtonClickedHandler.h"
#include "core/events/handlers/IConfirmRequestedHandler.h"
#include "core/events/handlers/IDiceRollCompletedHandler.h"
#include "core/events/handlers/IDiceSelectionChangedHandler.h"
#include "core/events/handlers/IEarnVirtualCurrencyHandler.h"
#include "core/events/handlers/IFailedPlacementHandler.h"
#include "core/events/handlers/IFullBoardClearAnalyticsHandler.h"
#include "core/events/handlers/IGameEndInfiniteHandler.h"
#include "core/events/handlers/IGameEndedHandler.h"
#include "core/events/handlers/IGameLeaveInfiniteHandler.h"
#include "core/events/handlers/IGameStartInfiniteHandler.h"
#include "core/events/handlers/INotificationPermissionNoHandler.h"
#include "core/events/handlers/INotificationPermissionYesHandler.h"
#include "core/events/handlers/IOverlayClosedHandler.h"
#include "core/events/handlers/IOverlayOpenedHandler.h"
#include "core/events/handlers/IPopupClosedHandler.h"
#include "core/events/handlers/IPopupOpenedHandler.h"
#include "core/events/handlers/IRerollRequestedHandler.h"
#include "core/events/handlers/IRollRequestedHandler.h"
#include "core/events/handlers/IScoreRequestedHandler.h"
#include "core/events/handlers/IScoreUpdatedHandler.h"
#include "core/events/handlers/IScreenOpenedHandler.h"
#include "core/events/handlers/ISettingsChangedHandler.h"
#include "core/events/handlers/IShapePlacedHandler.h"
#include "core/events/handlers/ISilentLoginGuestHandler.h"
#include "core/events/handlers/ISpendVirtualCurrencyHandler.h"
#include "core/events/handlers/ITileToggledHandler.h"
#include "core/events/handlers/ITutorialCompletedHandler.h"
#include "core/events/handlers/ITutorialLeftHandler.h"
#include "core/events/handlers/ITutorialStartedHandler.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ZAV::Runtime::Core {

class EventBus : public EventBusBase<IEventHandler> {
public:
    // Texts are taken by value: every handler of one dispatch sees the same text, whatever an earlier handler
    // does to the publisher's string.
    void NotifyGameEnded(bool quitRequested);
    // The balance is 64-bit, while the spend and earn events below carry a 32-bit value, so a
    // larger amount has to be split or narrowed by the publisher before it is sent there.
    void NotifyBalanceUpdated(int64_t balance);
    // The three tutorial events carry no data; a handler that needs to know more has to get it
    // elsewhere.
    void NotifyTutorialStarted();
    void NotifyTutorialLeft();
    void NotifyTutorialCompleted();
    // The item comes before the currency, here and in the earn event. Both are strings, so swapped
    // arguments still compile.
    void NotifySpendVirtualCurrency(std::string itemName, std::string virtualCurrencyName, int32_t value);
    void NotifyEarnVirtualCurrency(std::string itemName, std::string virtualCurrencyName, int32_t value);
    void NotifyScreenOpened(std::string screenName);
    // Overlay and popup events name the screen first and the element second. NotifyButtonClicked
    // has it the other way round.
    void NotifyOverlayOpened(std::string screenName, std::string overlayName);
    void NotifyOverlayClosed(std::string screenName, std::string overlayName);
    void NotifyPopupOpened(std::string screenName, std::string popupName);
    void NotifyPopupClosed(std::string screenName, std::string popupName);
    // Three strings in a row: the setting, then the old value, then the new one. The compiler
    // cannot catch a mix-up. Values that are not text must be turned into text by the publisher.
    void NotifySettingsChanged(std::string settingName, std::string oldValue, std::string newValue);
    // The button comes first and the screen second, the reverse of the overlay and popup events.
    void NotifyButtonClicked(std::string buttonName, std::string screenName);
    void NotifyRollRequested();
    void NotifyScoreRequested();
    void NotifyRerollRequested();
    // The type does not tell an index from a tile value. On the MOXPlayerState board the tile of
    // value 5 sits at index 4, so passing one for the other compiles and is off by one.
    void NotifyTileToggled(int32_t tileIndex);
    void NotifyBackRequested();
    // The dice are passed one by one, without their total.
    void NotifyDiceRollCompleted(int32_t dice1, int32_t dice2);
    void NotifyDiceSelectionChanged(int32_t selectedIndex);

    // One row of the table below. The array has a fixed size of 12: a further row does not compile
    // until the size is raised, and a removed row leaves an empty mark at the end unless the size
    // is lowered.
    struct AnalyticsMark {
        // A plain text copy of the method's name, so renaming a Notify method does not update it.
        // The view owns nothing; the rows use string literals, which live as long as the program.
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
