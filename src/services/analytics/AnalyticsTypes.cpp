/*
 * Gives analytics enumeration values the text under which they are sent.
 */
#include "services/analytics/AnalyticsTypes.h"

namespace ZAV::ThirdParty {

std::string_view AnalyticsEnumName(GameOutcome value) {
    switch (value) {
        case GameOutcome::Unknown:
            return "Unknown";
        case GameOutcome::Win:
            return "Win";
        case GameOutcome::Lose:
            return "Lose";
        case GameOutcome::Leave:
            return "Leave";
        case GameOutcome::End:
            return "End";
    }
    // Reached only by a number outside the enumerators, such as one cast from 7.
    return "Unknown";
}

// The parameter stays unnamed because the enumeration's single value needs no check.
std::string_view AnalyticsEnumName(ItemTypes) {
    return "none";
}

std::string_view AnalyticsEnumName(CurrencyUsed value) {
    return value == CurrencyUsed::gold ? "gold" : "none";
}

}  // namespace ZAV::ThirdParty
