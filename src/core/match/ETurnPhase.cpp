/*
 * Turns a turn phase into text, with each enumerator spelled as in the enum and other numbers
 * printed as digits.
 */
#include "core/match/ETurnPhase.h"

namespace ZAV::Runtime::Core {

std::string ToString(ETurnPhase phase) {
    // There is no default case, so a compiler with switch warnings on can point out a new phase
    // that has no name here.
    switch (phase) {
        case ETurnPhase::DeterminingOrder:
            return "DeterminingOrder";
        case ETurnPhase::WaitingForRoll:
            return "WaitingForRoll";
        case ETurnPhase::Rolling:
            return "Rolling";
        case ETurnPhase::WaitingForTileSelection:
            return "WaitingForTileSelection";
        case ETurnPhase::AIThinking:
            return "AIThinking";
        case ETurnPhase::TurnEnded:
            return "TurnEnded";
        case ETurnPhase::RoundEnded:
            return "RoundEnded";
        case ETurnPhase::GameOver:
            return "GameOver";
        case ETurnPhase::BustedAnimating:
            return "BustedAnimating";
        case ETurnPhase::WaitingForBustedDecision:
            return "WaitingForBustedDecision";
    }
    // Reached only by a number without an enumerator: 12 gives "12". The enum's fixed int32_t type
    // makes holding such a number legal.
    return std::to_string(static_cast<int32_t>(phase));
}

}  // namespace ZAV::Runtime::Core
