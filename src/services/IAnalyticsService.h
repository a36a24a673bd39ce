/*
 * Declares the calls through which game code reports analytics, and leaves the sending to an
 * implementation. An event can go out with one parameter, given as text, double or integer, or
 * with a list of name and value pairs. The other calls fix the kind of event and take its
 * particulars as arguments. Optional arguments fall back on marker values, so an implementation
 * has to test for those before it treats an argument as data.
 */
#pragma once
// The one door through which analytics events leave the game. The default values mean "no parameter":
// the empty text, the largest double and the largest 32-bit integer.

#include "services/analytics/AnalyticsTypes.h"
#include "services/analytics/AnalyticsValue.h"

#include <cstdint>
#include <limits>
#include <string>

namespace ZAV::ThirdParty {

class IAnalyticsService {
public:
    // These markers are real numbers compared by equality, so a parameter that truly holds the
    // largest double or integer reads as not given. Zero and negative values stay free for data.
    static constexpr double NO_DOUBLE = std::numeric_limits<double>::max();
    static constexpr int32_t NO_INT = std::numeric_limits<int32_t>::max();

    virtual ~IAnalyticsService() = default;

    // C++ takes default arguments from the static type of the call, not from the override that
    // runs. An override should repeat the same defaults, or a call through the concrete class
    // would pass other values than one through this interface.
    virtual void SendCustomEvent(const std::string& eventName, const std::string& eventParam = "",
                                 const std::string& paramValueString = "", double paramValueDouble = NO_DOUBLE,
                                 int32_t paramValueInt = NO_INT) = 0;
    virtual void SendEventWithParams(const std::string& eventName, const AnalyticsParams& eventParams) = 0;
    virtual void LogScreenViewCustom(const std::string& screenName) = 0;
    // The default list is a temporary that lives only until the call ends, so an implementation
    // that needs the pairs later must copy them.
    virtual void LogButtonClick(const std::string& buttonName, const AnalyticsParams& extraParams = {}) = 0;
    virtual void LogPopupSeen(const std::string& popupName, const AnalyticsParams& extraParams = {}) = 0;
    virtual void LogPopupClosed(const std::string& popupName, const AnalyticsParams& extraParams = {}) = 0;
    virtual void LogGameStart(const std::string& gameMode, const AnalyticsParams& extraParams = {}) = 0;
    virtual void LogGameOutcome(GameOutcome outcome, const std::string& gameMode,
                                const AnalyticsParams& extraParams = {}) = 0;
    virtual void LogTutorialStart(const std::string& tutorialName = "default",
                                  const AnalyticsParams& extraParams = {}) = 0;
    virtual void LogTutorialComplete(const std::string& tutorialName = "default",
                                     const AnalyticsParams& extraParams = {}) = 0;
    virtual void LogIapEvent(const std::string& eventIdentifier, const std::string& productId,
                             const AnalyticsParams& extraParams = {}) = 0;
    virtual void LogIapSuccess(const std::string& eventIdentifier, const std::string& productId,
                               const AnalyticsParams& extraParams = {}) = 0;
    // The count has no default: a caller states it even when it leaves out the name and the level.
    virtual void SendLevelUpEvent(int32_t paramCount, const std::string& characterName = "",
                                  int32_t level = NO_INT) = 0;
    virtual void SendTutorialStartEvent() = 0;
    virtual void SendTutorialEndEvent() = 0;
    virtual void SendLevelStartEvent(int32_t paramCount, const std::string& levelName = "") = 0;
    virtual void SendLevelEndEvent(int32_t paramCount, const std::string& levelName = "",
                                   const std::string& levelSuccess = "") = 0;
    virtual void SendMoneyEarnEvent(int32_t paramCount, ItemTypes item = ItemTypes::none,
                                    CurrencyUsed currencyName = CurrencyUsed::none,
                                    double currencyValue = NO_DOUBLE) = 0;
    virtual void SendMoneySpendEvent(int32_t paramCount, ItemTypes itemBought = ItemTypes::none,
                                     CurrencyUsed currencyName = CurrencyUsed::none,
                                     double currencyValue = NO_DOUBLE) = 0;
    // Arguments can be left out only from the end. A call that gives adValue must also pass the
    // count and the five texts before it, with "" for those it lacks.
    virtual void SendAdImpressionEvent(int32_t paramCount, const std::string& adPlatform = "",
                                       const std::string& adFormat = "", const std::string& adSource = "",
                                       const std::string& adUnitName = "", const std::string& adCurrency = "",
                                       double adValue = NO_DOUBLE) = 0;
};

}  // namespace ZAV::ThirdParty
