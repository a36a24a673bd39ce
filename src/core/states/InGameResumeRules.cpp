#include "core/states/InGameResumeRules.h"

#include "core/save/MOXSaveHelper.h"

#include <algorithm>

namespace ZAV::Runtime::Core::InGameResumeRules {

namespace {

bool AllOpen(const MOXPlayerState& side) {
    return std::all_of(side.OpenTiles.begin(), side.OpenTiles.end(), [](bool open) { return open; });
}

bool DiceCleared(const MOXGameModel& model) {
    return std::all_of(model.LastDiceRoll.begin(), model.LastDiceRoll.end(), [](int32_t die) { return die == 0; });
}

}  // namespace

std::optional<MOXGameModel> ReadResumableMatch(const SaveSystem::IMOXInGameStateData& record) {
    auto model = MOXSaveHelper::ReadFromSaveData(record);
    if (!model || !CanResume(*model)) return std::nullopt;
    return model;
}

bool CanResume(const MOXGameModel& model) {
    return model.CurrentRound >= 1 && model.CurrentRound <= MOXGameModel::DEFAULT_TOTAL_ROUNDS;
}

bool HasValidRestoredDiceRoll(const MOXGameModel& model) {
    return model.LastDiceRoll.size() >= 2 && model.LastDiceRoll[0] > 0 && model.LastDiceRoll[1] > 0;
}

bool ShowsSavedDice(const MOXGameModel& model, ETurnPhase saved) {
    return model.ActivePlayerIndex == MOXGameModel::PLAYER_INDEX &&
           (saved == ETurnPhase::WaitingForTileSelection || saved == ETurnPhase::BustedAnimating ||
            saved == ETurnPhase::WaitingForBustedDecision) &&
           HasValidRestoredDiceRoll(model);
}

ETurnPhase ResumePhaseFor(const MOXGameModel& model, ETurnPhase saved) {
    const bool human = model.ActivePlayerIndex == MOXGameModel::PLAYER_INDEX;
    const ETurnPhase turnPhase = human ? ETurnPhase::WaitingForRoll : ETurnPhase::AIThinking;
    switch (saved) {
        case ETurnPhase::WaitingForRoll:
        case ETurnPhase::AIThinking:
        case ETurnPhase::Rolling:
            // The record keeps the roll of the previous throw while a new one animates: the roll in flight is
            // made again rather than replaying those dice.
            return turnPhase;
        case ETurnPhase::WaitingForTileSelection:
            return human && HasValidRestoredDiceRoll(model) ? ETurnPhase::WaitingForTileSelection : turnPhase;
        case ETurnPhase::BustedAnimating:
        case ETurnPhase::WaitingForBustedDecision:
            return human ? ETurnPhase::WaitingForBustedDecision : ETurnPhase::TurnEnded;
        case ETurnPhase::TurnEnded: {
            // The hand-over keeps TurnEnded for its short delay after the second side became active. Its
            // turn has not begun when its dice are cleared and its board untouched: it plays its turn.
            // Otherwise the active side's turn was ending: commit it (a second commit adds nothing) and hand
            // over or close the round.
            const bool secondSideNotStarted = model.ActivePlayerIndex != model.FirstPlayerIndex && DiceCleared(model) &&
                                              AllOpen(model.GetActivePlayer());
            return secondSideNotStarted ? turnPhase : ETurnPhase::TurnEnded;
        }
        case ETurnPhase::RoundEnded: {
            // The next round begins during RoundEnded's own delay: boards reopened, dice cleared and the
            // round counter already moved on. Then the first side's turn of that round is what remains.
            const bool nextRoundBegun = model.ActivePlayerIndex == model.FirstPlayerIndex && DiceCleared(model) &&
                                        AllOpen(model.Player()) && AllOpen(model.Opponent()) &&
                                        model.Player().RoundScore == 0 && model.Opponent().RoundScore == 0;
            return nextRoundBegun ? turnPhase : ETurnPhase::RoundEnded;
        }
        case ETurnPhase::GameOver:
            return ETurnPhase::GameOver;
        case ETurnPhase::DeterminingOrder:
        default:
            return turnPhase;
    }
}

}  // namespace ZAV::Runtime::Core::InGameResumeRules
