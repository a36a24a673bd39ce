/*
 * Translates between the match model and the flat integers, lists and strings of the save record.
 * Writing copies without checking; reading fills a fresh model and then puts it through
 * FindInvalidity, so a caller gets either a model that passed or nothing. The two directions must
 * stay in step: a field written but not read back would return to its default after a resume. Open
 * tiles travel as lists of 1 and 0 through the two conversion helpers.
 */
#include "core/save/MOXSaveHelper.h"

#include "engine/core/Log.h"
#include "save/records/ESaveStateType.h"

#include <algorithm>
#include <string>

namespace ZAV::Runtime::Core {

namespace {

bool IsSideIndex(int32_t index) {
    return index == MOXGameModel::PLAYER_INDEX || index == MOXGameModel::OPPONENT_INDEX;
}

bool IsTurnPhase(int32_t value) {
    // Relies on these two being the lowest and highest phases of the enum; a phase added outside
    // them would be refused on reading.
    return value >= static_cast<int32_t>(ETurnPhase::DeterminingOrder) &&
           value <= static_cast<int32_t>(ETurnPhase::WaitingForBustedDecision);
}

// Why the model cannot be resumed; empty when it can. Before the first roll both dice are 0.
std::string FindInvalidity(const MOXGameModel& model, int32_t storedPhase) {
    if (!IsSideIndex(model.ActivePlayerIndex)) {
        return "active player index " + std::to_string(model.ActivePlayerIndex);
    }
    if (!IsSideIndex(model.FirstPlayerIndex)) return "first player index " + std::to_string(model.FirstPlayerIndex);
    if (!IsTurnPhase(storedPhase)) return "phase " + std::to_string(storedPhase);
    // Only a pair of zeros counts as not rolled: {0, 0} passes, while {0, 4} goes on to the die
    // check and is refused for its 0.
    const bool noRollYet = model.LastDiceRoll.size() == 2 && model.LastDiceRoll[0] == 0 && model.LastDiceRoll[1] == 0;
    if (!noRollYet) {
        for (int32_t die : model.LastDiceRoll) {
            if (die < 1 || die > 6) return "die value " + std::to_string(die);
        }
    }
    // Comes after the dice because the upper bound is their total: with 3 and 5, a remainder of 0
    // to 8 passes and 9 is refused.
    if (model.RemainingDiceValue < 0 || model.RemainingDiceValue > model.GetDiceTotal()) {
        return "remaining dice value " + std::to_string(model.RemainingDiceValue);
    }
    return {};
}

}  // namespace

void MOXSaveHelper::WriteToSaveData(const MOXGameModel& model, SaveSystem::IMOXInGameStateData& saveData) {
    saveData.SetSaveStateType(static_cast<int32_t>(SaveSystem::ESaveStateType::Paused));
    saveData.SetCurrentRound(model.CurrentRound);
    saveData.SetPhase(static_cast<int32_t>(model.Phase));
    saveData.SetActivePlayerIndex(model.ActivePlayerIndex);
    saveData.SetFirstPlayerIndex(model.FirstPlayerIndex);
    saveData.SetLastDiceRoll(std::vector<int32_t>(model.LastDiceRoll.begin(), model.LastDiceRoll.end()));
    saveData.SetPlayerOpenTiles(BoolArrayToIntList(model.Player().OpenTiles));
    saveData.SetPlayerRoundScore(model.Player().RoundScore);
    saveData.SetPlayerTotalScore(model.Player().TotalScore);
    saveData.SetPlayerName(model.Player().Name);
    saveData.SetPlayerAvatarIndex(model.Player().AvatarIndex);
    saveData.SetOpponentOpenTiles(BoolArrayToIntList(model.Opponent().OpenTiles));
    saveData.SetOpponentRoundScore(model.Opponent().RoundScore);
    saveData.SetOpponentTotalScore(model.Opponent().TotalScore);
    saveData.SetOpponentName(model.Opponent().Name);
    saveData.SetOpponentAvatarIndex(model.Opponent().AvatarIndex);
    saveData.SetRemainingDiceValue(model.RemainingDiceValue);
}

std::optional<MOXGameModel> MOXSaveHelper::ReadFromSaveData(const SaveSystem::IMOXInGameStateData& saveData) {
    MOXGameModel model;
    model.CurrentRound = saveData.GetCurrentRound();
    const int32_t storedPhase = saveData.GetPhase();
    // The raw number is kept beside the converted one so that the later range check judges what
    // was stored, whatever the conversion made of it.
    model.Phase = static_cast<ETurnPhase>(storedPhase);
    model.ActivePlayerIndex = saveData.GetActivePlayerIndex();
    model.FirstPlayerIndex = saveData.GetFirstPlayerIndex();

    const SaveSystem::SaveIntList dice = saveData.GetLastDiceRoll();
    // With an absent list or fewer than two entries the new model keeps its initial dice; entries
    // past the second are ignored.
    if (dice && dice->size() > 1) model.LastDiceRoll = {(*dice)[0], (*dice)[1]};

    IntListToBoolArray(saveData.GetPlayerOpenTiles(), model.Player().OpenTiles);
    model.Player().RoundScore = saveData.GetPlayerRoundScore();
    model.Player().TotalScore = saveData.GetPlayerTotalScore();
    model.Player().Name = saveData.GetPlayerName().value_or("Player");
    model.Player().AvatarIndex = saveData.GetPlayerAvatarIndex();

    IntListToBoolArray(saveData.GetOpponentOpenTiles(), model.Opponent().OpenTiles);
    model.Opponent().RoundScore = saveData.GetOpponentRoundScore();
    model.Opponent().TotalScore = saveData.GetOpponentTotalScore();
    model.Opponent().Name = saveData.GetOpponentName().value_or("Opponent");
    model.Opponent().AvatarIndex = saveData.GetOpponentAvatarIndex();

    model.RemainingDiceValue = saveData.GetRemainingDiceValue();

    // Runs once the model is filled because it compares fields with one another. Scores, round
    // number, avatars and tiles are not examined.
    const std::string invalidity = FindInvalidity(model, storedPhase);
    if (!invalidity.empty()) {
        Engine::Log::Warning("[MOXSaveHelper] The saved match is invalid (" + invalidity + "); it is not resumed.");
        return std::nullopt;
    }
    return model;
}

std::vector<int32_t> MOXSaveHelper::BoolArrayToIntList(std::span<const bool> tiles) {
    std::vector<int32_t> list;
    list.reserve(tiles.size());
    for (bool open : tiles) list.push_back(open ? 1 : 0);
    return list;
}

void MOXSaveHelper::IntListToBoolArray(const SaveSystem::SaveIntList& list, std::span<bool> tiles) {
    if (!list || list->empty()) return;
    // List and board may differ in length: 9 entries against 12 flags set the first 9 and leave
    // the last 3 as they were.
    const size_t count = std::min(list->size(), tiles.size());
    for (size_t i = 0; i < count; ++i) tiles[i] = (*list)[i] != 0;
}

}  // namespace ZAV::Runtime::Core
