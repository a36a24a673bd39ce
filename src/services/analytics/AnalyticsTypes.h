/*
 * Events that cannot be sent yet wait in these records, one struct per kind of event, each holding
 * the arguments of the send method that will be called again later. The enumerations travel in
 * them as values and become text only when a parameter is built.
 */
#pragma once
// The enumerations and queued records of the analytics service.

#include "services/analytics/AnalyticsValue.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ZAV::ThirdParty {

enum class GameOutcome { Unknown = 0, Win = 1, Lose = 2, Leave = 3, End = 4 };
enum class ItemTypes { none = 0 };
enum class CurrencyUsed { none = 0, gold = 1 };

// The enumeration constructor of AnalyticsValue finds these by argument-dependent lookup, so each
// overload must stay in its enumeration's namespace.
std::string_view AnalyticsEnumName(GameOutcome value);
std::string_view AnalyticsEnumName(ItemTypes value);
std::string_view AnalyticsEnumName(CurrencyUsed value);

// One event's parameters as two index-aligned lists: the names, and the values of any kind.
struct CustomParams {
    std::vector<std::string> EventParams;
    std::vector<AnalyticsValue> ParamValueStrings;

    // Needed because the constructor below suppresses the implicit default one, and callers also
    // fill the lists step by step.
    CustomParams() = default;
    CustomParams(std::vector<std::string> names, std::vector<AnalyticsValue> values)
        : EventParams(std::move(names)), ParamValueStrings(std::move(values)) {}
};

// Filled by position from a braced list, as are the records below, so the field order must match
// the argument order of the send method.
struct CustomEventParams {
    std::string EventName;
    std::string EventParam;
    std::string ParamValueString;
    double ParamValueDouble = 0;
    int32_t ParamValueInt = 0;
};

struct CustomEventCustomParams {
    std::string EventName;
    CustomParams Params;
};

struct LevelUpEventParams {
    int32_t ParamCount = 0;
    std::string CharacterName;
    int32_t Level = 0;
};

struct LevelStartEventParams {
    int32_t ParamCount = 0;
    std::string LevelName;
};

struct LevelEndEventParams {
    int32_t ParamCount = 0;
    std::string LevelName;
    std::string LevelSuccess;
};

struct MoneyEarnEventParams {
    int32_t ParamCount = 0;
    ItemTypes Item = ItemTypes::none;
    CurrencyUsed CurrencyName = CurrencyUsed::none;
    double CurrencyValue = 0;
};

struct MoneySpendEventParams {
    int32_t ParamCount = 0;
    ItemTypes ItemBought = ItemTypes::none;
    CurrencyUsed CurrencyName = CurrencyUsed::none;
    double CurrencyValue = 0;
};

struct AdImpressionEventParams {
    int32_t ParamCount = 0;
    std::string AdPlatform;
    std::string AdFormat;
    std::string AdSource;
    std::string AdUnitName;
    std::string AdCurrency;
    double AdValue = 0;
};

}  // namespace ZAV::ThirdParty
