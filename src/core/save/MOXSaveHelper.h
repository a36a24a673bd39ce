#pragma once
// Copies a match into the paused-match record and builds a match back from it. Stateless; it only calls
// the record's accessors, whose setters mark the record dirty and announce each change.

#include "core/match/MOXGameModel.h"
#include "save/records/IMOXInGameStateData.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ZAV::Runtime::Core {

class MOXSaveHelper {
public:
    // Marks the record as holding a paused match and copies every field of the model into it.
    static void WriteToSaveData(const MOXGameModel& model, SaveSystem::IMOXInGameStateData& saveData);

    // A new model from the record, or none (with a warning) when the record holds a match that cannot
    // be: a side index other than 0 or 1, a die outside 1 to 6, a remainder outside 0 and the dice sum,
    // or a phase number that names no phase. Resuming such a match would run the turn logic on an
    // impossible state, so it is treated as no usable saved match.
    static std::optional<MOXGameModel> ReadFromSaveData(const SaveSystem::IMOXInGameStateData& saveData);

    // One element per flag: 1 open, 0 shut.
    static std::vector<int32_t> BoolArrayToIntList(std::span<const bool> tiles);
    // Overwrites the leading min(list, tiles) flags with element != 0; nothing for an absent or empty list.
    static void IntListToBoolArray(const SaveSystem::SaveIntList& list, std::span<bool> tiles);
};

}  // namespace ZAV::Runtime::Core
