/*
 * Turns the game's analytics calls into backend log events. The Log methods build an event name
 * and a parameter list and pass through SendEventWithParams, which filters the list; the level,
 * money and advert methods build typed parameters themselves. Each path checks readiness and then
 * either stores its arguments or ends in SendBare or SendWithOrderId, where the sequence number is
 * taken. Someone has to call ProcessQueuedEvents once the initializer is ready, since becoming
 * ready does not by itself release what was stored.
 */
#include "services/analytics/FirebaseAnalyticsService.h"

#include "engine/core/Log.h"

#include <utility>

namespace ZAV::ThirdParty {

namespace {
constexpr const char* EVENT_LOG_PREFIX = "#event# ";
// The outside service's own names for its standard events and parameters.
constexpr const char* EVENT_TUTORIAL_BEGIN = "tutorial_begin";
constexpr const char* EVENT_TUTORIAL_COMPLETE = "tutorial_complete";

// The value as the outside service takes it; none when the value is none (callers drop those).
std::optional<Engine::AnalyticsParameterValue> Convert(const AnalyticsValue& value) {
    // Picks the branch at compile time for whichever kind the variant holds. The decay strips the
    // const reference from the argument's type; without it no comparison below would match.
    return std::visit(
        [](const auto& v) -> std::optional<Engine::AnalyticsParameterValue> {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                return std::nullopt;
            } else if constexpr (std::is_same_v<V, double>) {
                return Engine::AnalyticsParameterValue(v);
            } else if constexpr (std::is_same_v<V, float>) {
                // Widening keeps the float's exact value, so 0.5f becomes 0.5 while 0.1f becomes
                // roughly 0.100000001.
                return Engine::AnalyticsParameterValue(static_cast<double>(v));
            } else if constexpr (std::is_same_v<V, int32_t> || std::is_same_v<V, int64_t>) {
                return Engine::AnalyticsParameterValue(static_cast<int64_t>(v));
            } else if constexpr (std::is_same_v<V, bool>) {
                // Booleans travel as whole numbers: true is sent as 1 and false as 0.
                return Engine::AnalyticsParameterValue(static_cast<int64_t>(v ? 1 : 0));
            } else if constexpr (std::is_same_v<V, AnalyticsEnumValue>) {
                // An enumeration goes out as text, so GameOutcome::Win arrives as "Win".
                return Engine::AnalyticsParameterValue(v.Name);
            } else {
                // Only std::string is left here. A kind added to the variant would fall into this
                // branch too and needs its own case above.
                return Engine::AnalyticsParameterValue(std::string(v));
            }
        },
        value.Get());
}

// Puts the event's own pair first and copies the extras after it in their order. Names are not
// compared, so an extra with the same name is kept as a second entry. For "button_name" = "play"
// and one extra "level" = 3 the result is button_name, level.
AnalyticsParams WithOwnPair(std::string name, AnalyticsValue value, const AnalyticsParams& extra) {
    AnalyticsParams pairs;
    pairs.reserve(extra.size() + 1);
    pairs.emplace_back(std::move(name), std::move(value));
    pairs.insert(pairs.end(), extra.begin(), extra.end());
    return pairs;
}
}  // namespace

FirebaseAnalyticsService::FirebaseAnalyticsService(std::shared_ptr<IFirebaseInitializer> firebaseInitializer,
                                                   std::shared_ptr<Engine::IAnalyticsBackend> backend)
    : _firebaseInitializer(std::move(firebaseInitializer)), _backend(std::move(backend)) {}

bool FirebaseAnalyticsService::IsReady() const {
    // The null checks come first so that a missing initializer is never called. With either
    // pointer null the service is never ready and events stay queued. The senders rely on this
    // check and use the backend without testing it again.
    return _firebaseInitializer != nullptr && _backend != nullptr && _firebaseInitializer->IsReady();
}

int32_t FirebaseAnalyticsService::GetAndIncreaseEventOrderId() {
    // Returns the old value, so the first event sent gets 0 and the next 1. An event takes its
    // number when it is sent, not when it is queued. Calling this from outside uses up a number
    // and leaves a gap in the sequence.
    return _eventOrderId++;
}

// Call only after IsReady has returned true, because the backend pointer is used unchecked; the
// same holds for SendWithOrderId.
void FirebaseAnalyticsService::SendBare(const std::string& eventName) {
    _backend->LogEvent(eventName, ORDER_ID_EVENT_PARAM_NAME, GetAndIncreaseEventOrderId());
}

void FirebaseAnalyticsService::SendWithOrderId(const std::string& eventName,
                                               std::vector<Engine::AnalyticsParameter> parameters) {
    // Added after the caller's parameters so that it stays last, even when the list came in empty.
    parameters.push_back({ORDER_ID_EVENT_PARAM_NAME, static_cast<int64_t>(GetAndIncreaseEventOrderId())});
    _backend->LogEvent(eventName, parameters);
}

void FirebaseAnalyticsService::SendCustomEvent(const std::string& eventName, const std::string& eventParam,
                                               const std::string& paramValueString, double paramValueDouble,
                                               int32_t paramValueInt) {
    if (!IsReady()) {
        // The raw arguments are kept, not a chosen value, so the replay makes the choice below
        // afresh.
        _customEventsToSend.push_back({eventName, eventParam, paramValueString, paramValueDouble, paramValueInt});
        return;
    }
    // One value at most is sent, chosen in the order text, double, integer. With the text "ten",
    // the double 2.5 and the integer 7, only "ten" goes out. NO_DOUBLE and NO_INT mark a number as
    // not given, so a real value equal to its marker counts as absent.
    if (eventParam.empty()) {
        Engine::Log::Info(EVENT_LOG_PREFIX + eventName);
        SendBare(eventName);
    } else if (!paramValueString.empty()) {
        SendCustomEventParam(eventName, CustomParams({eventParam}, {AnalyticsValue(paramValueString)}));
    } else if (paramValueDouble != NO_DOUBLE) {
        SendCustomEventParam(eventName, CustomParams({eventParam}, {AnalyticsValue(paramValueDouble)}));
    } else if (paramValueInt != NO_INT) {
        SendCustomEventParam(eventName, CustomParams({eventParam}, {AnalyticsValue(paramValueInt)}));
    }
}

void FirebaseAnalyticsService::SendCustomEventParam(const std::string& eventName, const CustomParams& customParams) {
    if (!IsReady()) {
        _customEventsWithCustomParamsToSend.push_back({eventName, customParams});
        return;
    }
    if (customParams.EventParams.empty()) {
        Engine::Log::Info(EVENT_LOG_PREFIX + eventName);
        SendBare(eventName);
        return;
    }
    std::vector<Engine::AnalyticsParameter> parameters;
    // The extra place is for the sequence number that SendWithOrderId appends, which spares a
    // reallocation.
    parameters.reserve(customParams.EventParams.size() + 1);
    // Stops at the shorter list, so a name without a value, or a value without a name, is left
    // out. None values are skipped as well; if nothing remains, the event still goes out with its
    // sequence number.
    for (size_t i = 0; i < customParams.EventParams.size() && i < customParams.ParamValueStrings.size(); ++i) {
        if (auto value = Convert(customParams.ParamValueStrings[i])) {
            parameters.push_back({customParams.EventParams[i], std::move(*value)});
        }
    }
    SendWithOrderId(eventName, std::move(parameters));
    Engine::Log::Info(EVENT_LOG_PREFIX + eventName);
}

void FirebaseAnalyticsService::SendEventWithParams(const std::string& eventName, const AnalyticsParams& eventParams) {
    // An unnamed event is dropped before it can be queued, so it uses no sequence number.
    if (eventName.empty()) return;
    CustomParams kept;
    for (const auto& [name, value] : eventParams) {
        // Given an empty name with 1, "mode" with none and "level" with 3, only level = 3 is kept.
        // An empty text is not none and passes.
        if (name.empty() || value.IsNone()) continue;
        kept.EventParams.push_back(name);
        kept.ParamValueStrings.push_back(value);
    }
    if (!kept.EventParams.empty()) {
        SendCustomEventParam(eventName, kept);
    } else {
        // Losing every pair does not lose the event: the default arguments lead to the bare form.
        SendCustomEvent(eventName);
    }
}

void FirebaseAnalyticsService::LogScreenViewCustom(const std::string& screenName) {
    // An empty screen name is still a text value, so the event is sent with an empty
    // "screen_name".
    SendEventWithParams("screen_view_custom", {{"screen_name", screenName}});
}

void FirebaseAnalyticsService::LogButtonClick(const std::string& buttonName, const AnalyticsParams& extraParams) {
    // The name is part of the event name; without this check an empty one would produce
    // "_clicked". For "play" the event is "play_clicked" with button_name = "play". The two popup
    // methods guard themselves the same way.
    if (buttonName.empty()) return;
    SendEventWithParams(buttonName + "_clicked", WithOwnPair("button_name", buttonName, extraParams));
}

void FirebaseAnalyticsService::LogPopupSeen(const std::string& popupName, const AnalyticsParams& extraParams) {
    if (popupName.empty()) return;
    SendEventWithParams(popupName + "_seen", WithOwnPair("popup_name", popupName, extraParams));
}

void FirebaseAnalyticsService::LogPopupClosed(const std::string& popupName, const AnalyticsParams& extraParams) {
    if (popupName.empty()) return;
    SendEventWithParams(popupName + "_closed", WithOwnPair("popup_name", popupName, extraParams));
}

void FirebaseAnalyticsService::LogGameStart(const std::string& gameMode, const AnalyticsParams& extraParams) {
    // The event name is fixed here, so an empty mode needs no guard and is sent as empty text.
    SendEventWithParams("game_start", WithOwnPair("game_mode", gameMode, extraParams));
}

void FirebaseAnalyticsService::LogGameOutcome(GameOutcome outcome, const std::string& gameMode,
                                              const AnalyticsParams& extraParams) {
    // The fallback covers End, Unknown and any value outside the enumeration; the three tests
    // below replace it for their own outcome.
    const char* eventName = "game_end";
    if (outcome == GameOutcome::Win) eventName = "game_win";
    if (outcome == GameOutcome::Lose) eventName = "game_lose";
    if (outcome == GameOutcome::Leave) eventName = "game_leave";
    SendEventWithParams(eventName, WithOwnPair("game_mode", gameMode, extraParams));
}

void FirebaseAnalyticsService::SendTutorialBegin() {
    if (!IsReady()) {
        // A flag, not a queue: however often this is called before readiness, one mark is owed.
        _tutorialBeginOwed = true;
        return;
    }
    // Both parts are plain C strings, which cannot be joined with +, so one is made a std::string
    // first.
    Engine::Log::Info(std::string(EVENT_LOG_PREFIX) + EVENT_TUTORIAL_BEGIN);
    SendBare(EVENT_TUTORIAL_BEGIN);
}

void FirebaseAnalyticsService::SendTutorialCompleteMark() {
    if (!IsReady()) {
        _tutorialCompleteOwed = true;
        return;
    }
    Engine::Log::Info(std::string(EVENT_LOG_PREFIX) + EVENT_TUTORIAL_COMPLETE);
    SendBare(EVENT_TUTORIAL_COMPLETE);
}

void FirebaseAnalyticsService::LogTutorialStart(const std::string& tutorialName, const AnalyticsParams& extraParams) {
    // Two events leave in this order. If the next number is 5, "tutorial_start" carries 5 and the
    // mark "tutorial_begin" carries 6. Before readiness the first waits in a queue and the second
    // as a flag, and the replay sends each once.
    SendEventWithParams("tutorial_start", WithOwnPair("tutorial_name", tutorialName, extraParams));
    SendTutorialBegin();
}

void FirebaseAnalyticsService::LogTutorialComplete(const std::string& tutorialName,
                                                   const AnalyticsParams& extraParams) {
    SendEventWithParams("tutorial_complete", WithOwnPair("tutorial_name", tutorialName, extraParams));
    SendTutorialCompleteMark();
}

void FirebaseAnalyticsService::LogIapEvent(const std::string& eventIdentifier, const std::string& productId,
                                           const AnalyticsParams& extraParams) {
    // The identifier is placed inside the event name: "purchase" gives "iap_purchase" here and
    // "iap_purchase_success" in LogIapSuccess.
    SendEventWithParams("iap_" + eventIdentifier, WithOwnPair("product_id", productId, extraParams));
}

void FirebaseAnalyticsService::LogIapSuccess(const std::string& eventIdentifier, const std::string& productId,
                                             const AnalyticsParams& extraParams) {
    SendEventWithParams("iap_" + eventIdentifier + "_success", WithOwnPair("product_id", productId, extraParams));
}

void FirebaseAnalyticsService::SendTutorialStartEvent() {
    if (IsReady()) {
        LogTutorialStart(DEFAULT_TUTORIAL_NAME);
    } else {
        // Remembers the whole event. Calling LogTutorialStart now would queue the named event and
        // set the owed mark instead, so only one of the two routes may be taken for a single call.
        _sendTutorialStartEvent = true;
    }
}

void FirebaseAnalyticsService::SendTutorialEndEvent() {
    if (IsReady()) {
        LogTutorialComplete(DEFAULT_TUTORIAL_NAME);
    } else {
        _sendTutorialEndEvent = true;
    }
}

void FirebaseAnalyticsService::SendLevelUpEvent(int32_t paramCount, const std::string& characterName, int32_t level) {
    if (!IsReady()) {
        _levelUpEventsToSend.push_back({paramCount, characterName, level});
        return;
    }
    std::vector<Engine::AnalyticsParameter> parameters;
    // Each parameter is left out when its argument is empty or NO_INT; with both absent the event
    // carries only its sequence number.
    if (!characterName.empty()) parameters.push_back({"character", characterName});
    if (level != NO_INT) parameters.push_back({"level", static_cast<int64_t>(level)});
    SendWithOrderId("level_up", std::move(parameters));
}

void FirebaseAnalyticsService::SendLevelStartEvent(int32_t paramCount, const std::string& levelName) {
    if (!IsReady()) {
        _levelStartEventsToSend.push_back({paramCount, levelName});
        return;
    }
    std::vector<Engine::AnalyticsParameter> parameters;
    // Here paramCount acts as a switch: 0 suppresses the name, and any other number lets it
    // through if it is not empty.
    if (paramCount != 0 && !levelName.empty()) parameters.push_back({"level_name", levelName});
    SendWithOrderId("level_start", std::move(parameters));
}

void FirebaseAnalyticsService::SendLevelEndEvent(int32_t paramCount, const std::string& levelName,
                                                 const std::string& levelSuccess) {
    if (!IsReady()) {
        _levelEndEventsToSend.push_back({paramCount, levelName, levelSuccess});
        return;
    }
    std::vector<Engine::AnalyticsParameter> parameters;
    if (paramCount != 0) {
        if (!levelName.empty()) parameters.push_back({"level_name", levelName});
        if (!levelSuccess.empty()) parameters.push_back({"success", levelSuccess});
    }
    SendWithOrderId("level_end", std::move(parameters));
}

namespace {
// Shared by the earn and spend events, which differ only in event name. A paramCount of 0 gives an
// empty list; otherwise each argument is judged by itself. Gold with no item and NO_DOUBLE yields
// just virtual_currency_name = "gold".
std::vector<Engine::AnalyticsParameter> CurrencyParameters(int32_t paramCount, ItemTypes item, CurrencyUsed currency,
                                                           double value) {
    std::vector<Engine::AnalyticsParameter> parameters;
    if (paramCount == 0) return parameters;
    if (item != ItemTypes::none) parameters.push_back({"item_name", std::string(AnalyticsEnumName(item))});
    if (currency != CurrencyUsed::none) {
        parameters.push_back({"virtual_currency_name", std::string(AnalyticsEnumName(currency))});
    }
    if (value != IAnalyticsService::NO_DOUBLE) parameters.push_back({"value", value});
    return parameters;
}
}  // namespace

void FirebaseAnalyticsService::SendMoneyEarnEvent(int32_t paramCount, ItemTypes item, CurrencyUsed currencyName,
                                                  double currencyValue) {
    if (!IsReady()) {
        _moneyEarnEventsToSend.push_back({paramCount, item, currencyName, currencyValue});
        return;
    }
    SendWithOrderId("earn_virtual_currency", CurrencyParameters(paramCount, item, currencyName, currencyValue));
}

void FirebaseAnalyticsService::SendMoneySpendEvent(int32_t paramCount, ItemTypes itemBought, CurrencyUsed currencyName,
                                                   double currencyValue) {
    if (!IsReady()) {
        _moneySpendEventsToSend.push_back({paramCount, itemBought, currencyName, currencyValue});
        return;
    }
    SendWithOrderId("spend_virtual_currency", CurrencyParameters(paramCount, itemBought, currencyName, currencyValue));
}

void FirebaseAnalyticsService::SendAdImpressionEvent(int32_t paramCount, const std::string& adPlatform,
                                                     const std::string& adFormat, const std::string& adSource,
                                                     const std::string& adUnitName, const std::string& adCurrency,
                                                     double adValue) {
    if (!IsReady()) {
        _adImpressionEventsToSend.push_back(
            {paramCount, adPlatform, adFormat, adSource, adUnitName, adCurrency, adValue});
        return;
    }
    std::vector<Engine::AnalyticsParameter> parameters;
    if (paramCount != 0) {
        // Pointers avoid copying the five texts; they stay valid because the arguments outlive the
        // loop. The order of this table is the order of the parameters sent.
        const std::pair<const char*, const std::string*> texts[] = {{"ad_platform", &adPlatform},
                                                                    {"ad_format", &adFormat},
                                                                    {"ad_source", &adSource},
                                                                    {"ad_unit_name", &adUnitName},
                                                                    {"currency", &adCurrency}};
        for (const auto& [name, text] : texts) {
            if (!text->empty()) parameters.push_back({name, *text});
        }
        if (adValue != NO_DOUBLE) parameters.push_back({"value", adValue});
    }
    SendWithOrderId("ad_impression", std::move(parameters));
}

// Replays by kind, not by time, and the numbers follow the replay. With the counter at 0, a level
// start, a default tutorial start and then a custom event "open" go out as open 0, level_start 1,
// tutorial_start 2, tutorial_begin 3. Every replay passes through the public send path and checks
// readiness again, so an event that finds the service not ready returns to its emptied queue and
// waits for the next call.
void FirebaseAnalyticsService::ProcessQueuedEvents() {
    if (!IsReady()) return;
    // Each queue is taken out before its replay, so a send that queues again cannot loop.
    for (const auto& e : std::exchange(_customEventsToSend, {})) {
        SendCustomEvent(e.EventName, e.EventParam, e.ParamValueString, e.ParamValueDouble, e.ParamValueInt);
    }
    // The named events of early LogTutorialStart and LogTutorialComplete calls leave here, ahead
    // of the marks sent at the end.
    for (const auto& e : std::exchange(_customEventsWithCustomParamsToSend, {})) {
        SendCustomEventParam(e.EventName, e.Params);
    }
    for (const auto& e : std::exchange(_levelUpEventsToSend, {}))
        SendLevelUpEvent(e.ParamCount, e.CharacterName, e.Level);
    for (const auto& e : std::exchange(_levelStartEventsToSend, {})) SendLevelStartEvent(e.ParamCount, e.LevelName);
    for (const auto& e : std::exchange(_levelEndEventsToSend, {})) {
        SendLevelEndEvent(e.ParamCount, e.LevelName, e.LevelSuccess);
    }
    for (const auto& e : std::exchange(_moneyEarnEventsToSend, {})) {
        SendMoneyEarnEvent(e.ParamCount, e.Item, e.CurrencyName, e.CurrencyValue);
    }
    for (const auto& e : std::exchange(_moneySpendEventsToSend, {})) {
        SendMoneySpendEvent(e.ParamCount, e.ItemBought, e.CurrencyName, e.CurrencyValue);
    }
    for (const auto& e : std::exchange(_adImpressionEventsToSend, {})) {
        SendAdImpressionEvent(e.ParamCount, e.AdPlatform, e.AdFormat, e.AdSource, e.AdUnitName, e.AdCurrency,
                              e.AdValue);
    }
    // A mark owed by a tutorial event that was queued whole goes out alone: replaying the whole event
    // again would send its named event a second time.
    if (_sendTutorialStartEvent) {
        // Cleared before the call, because SendTutorialStartEvent sets it again if the service is
        // not ready; clearing it afterwards would lose that request.
        _sendTutorialStartEvent = false;
        SendTutorialStartEvent();
    }
    // The exchange also clears the flag before the send, for the same reason.
    if (std::exchange(_tutorialBeginOwed, false)) SendTutorialBegin();
    // The end of the tutorial follows both start steps, so the begin mark gets a lower number than
    // the completion mark.
    if (_sendTutorialEndEvent) {
        _sendTutorialEndEvent = false;
        SendTutorialEndEvent();
    }
    if (std::exchange(_tutorialCompleteOwed, false)) SendTutorialCompleteMark();
}

}  // namespace ZAV::ThirdParty
