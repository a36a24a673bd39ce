#pragma once
// Every analytics event of the game leaves through here: one log-event call of the outside service with
// typed parameters and a last "event_pseudo_id", the run's sequence number. Until the initializer is
// ready every event is queued (by kind) or flagged, and ProcessQueuedEvents replays them. Readiness is
// asked at every send. Main thread.

#include "engine/di/Deps.h"
#include "engine/outside/IAnalyticsBackend.h"
#include "services/IAnalyticsService.h"
#include "services/analytics/AnalyticsTypes.h"
#include "services/firebase/IFirebaseInitializer.h"

#include <deque>
#include <memory>

namespace ZAV::ThirdParty {

class FirebaseAnalyticsService : public IAnalyticsService {
public:
    static constexpr const char* ORDER_ID_EVENT_PARAM_NAME = "event_pseudo_id";
    static constexpr const char* DEFAULT_TUTORIAL_NAME = "default";

    using Inject = Engine::Deps<IFirebaseInitializer, Engine::IAnalyticsBackend>;
    FirebaseAnalyticsService(std::shared_ptr<IFirebaseInitializer> firebaseInitializer,
                             std::shared_ptr<Engine::IAnalyticsBackend> backend);

    void SendCustomEvent(const std::string& eventName, const std::string& eventParam = "",
                         const std::string& paramValueString = "", double paramValueDouble = NO_DOUBLE,
                         int32_t paramValueInt = NO_INT) override;
    void SendEventWithParams(const std::string& eventName, const AnalyticsParams& eventParams) override;
    void LogScreenViewCustom(const std::string& screenName) override;
    void LogButtonClick(const std::string& buttonName, const AnalyticsParams& extraParams = {}) override;
    void LogPopupSeen(const std::string& popupName, const AnalyticsParams& extraParams = {}) override;
    void LogPopupClosed(const std::string& popupName, const AnalyticsParams& extraParams = {}) override;
    void LogGameStart(const std::string& gameMode, const AnalyticsParams& extraParams = {}) override;
    void LogGameOutcome(GameOutcome outcome, const std::string& gameMode,
                        const AnalyticsParams& extraParams = {}) override;
    void LogTutorialStart(const std::string& tutorialName = DEFAULT_TUTORIAL_NAME,
                          const AnalyticsParams& extraParams = {}) override;
    void LogTutorialComplete(const std::string& tutorialName = DEFAULT_TUTORIAL_NAME,
                             const AnalyticsParams& extraParams = {}) override;
    void LogIapEvent(const std::string& eventIdentifier, const std::string& productId,
                     const AnalyticsParams& extraParams = {}) override;
    void LogIapSuccess(const std::string& eventIdentifier, const std::string& productId,
                       const AnalyticsParams& extraParams = {}) override;
    void SendLevelUpEvent(int32_t paramCount, const std::string& characterName = "", int32_t level = NO_INT) override;
    void SendTutorialStartEvent() override;
    void SendTutorialEndEvent() override;
    void SendLevelStartEvent(int32_t paramCount, const std::string& levelName = "") override;
    void SendLevelEndEvent(int32_t paramCount, const std::string& levelName = "",
                           const std::string& levelSuccess = "") override;
    void SendMoneyEarnEvent(int32_t paramCount, ItemTypes item = ItemTypes::none,
                            CurrencyUsed currencyName = CurrencyUsed::none, double currencyValue = NO_DOUBLE) override;
    void SendMoneySpendEvent(int32_t paramCount, ItemTypes itemBought = ItemTypes::none,
                             CurrencyUsed currencyName = CurrencyUsed::none, double currencyValue = NO_DOUBLE) override;
    void SendAdImpressionEvent(int32_t paramCount, const std::string& adPlatform = "", const std::string& adFormat = "",
                               const std::string& adSource = "", const std::string& adUnitName = "",
                               const std::string& adCurrency = "", double adValue = NO_DOUBLE) override;

    // Sends everything queued while not ready, grouped by kind; nothing while still not ready.
    void ProcessQueuedEvents();
    // The current sequence number, then one more.
    int32_t GetAndIncreaseEventOrderId();

private:
    bool IsReady() const;
    void SendCustomEventParam(const std::string& eventName, const CustomParams& customParams);
    // The event with "event_pseudo_id" alone.
    void SendBare(const std::string& eventName);
    // The given parameters, then "event_pseudo_id".
    void SendWithOrderId(const std::string& eventName, std::vector<Engine::AnalyticsParameter> parameters);
    void SendTutorialBegin();
    void SendTutorialCompleteMark();

    std::shared_ptr<IFirebaseInitializer> _firebaseInitializer;
    std::shared_ptr<Engine::IAnalyticsBackend> _backend;

    std::deque<CustomEventParams> _customEventsToSend;
    std::deque<CustomEventCustomParams> _customEventsWithCustomParamsToSend;
    std::deque<LevelUpEventParams> _levelUpEventsToSend;
    std::deque<LevelStartEventParams> _levelStartEventsToSend;
    std::deque<LevelEndEventParams> _levelEndEventsToSend;
    std::deque<MoneyEarnEventParams> _moneyEarnEventsToSend;
    std::deque<MoneySpendEventParams> _moneySpendEventsToSend;
    std::deque<AdImpressionEventParams> _adImpressionEventsToSend;
    // Whole tutorial events asked for before readiness (their named event and the service's own mark).
    bool _sendTutorialStartEvent = false;
    bool _sendTutorialEndEvent = false;
    // Only the service's own mark still to send: the named event that came with it is queued already.
    bool _tutorialBeginOwed = false;
    bool _tutorialCompleteOwed = false;
    int32_t _eventOrderId = 0;
};

}  // namespace ZAV::ThirdParty
