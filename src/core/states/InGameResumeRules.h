#pragma once
// How a match saved on pause continues: which phase its saved phase resumes as, and whether the dice
// of a finished roll are shown again. Pure rules over the model.

#include "core/match/ETurnPhase.h"
#include "core/match/MOXGameModel.h"

#include <optional>

namespace ZAV::SaveSystem {
class IMOXInGameStateData;
}

namespace ZAV::Runtime::Core::InGameResumeRules {

// The match in `record`, or none when it cannot be resumed: saved before its first round began (numbering
// it round 0 would let it run one round more than the match has) or with values no match can hold.
std::optional<MOXGameModel> ReadResumableMatch(const SaveSystem::IMOXInGameStateData& record);

// Whether a match in this state could be resumed from its record: the pause handler saves no other, so
// that a start never goes back into a match it then refuses.
bool CanResume(const MOXGameModel& model);

// The phase the match continues in.
ETurnPhase ResumePhaseFor(const MOXGameModel& model, ETurnPhase saved);

// The last roll has two dice, both above 0.
bool HasValidRestoredDiceRoll(const MOXGameModel& model);

// The dice come back only for a finished roll of the player's: the one being chosen from, or the one that
// busted (during its effect too, as the decision follows). A roll saved in flight is made again.
bool ShowsSavedDice(const MOXGameModel& model, ETurnPhase saved);

}  // namespace ZAV::Runtime::Core::InGameResumeRules
