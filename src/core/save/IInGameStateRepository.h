#pragma once

#include "save/records/MOXInGameStateData.h"

#include <memory>

namespace ZAV::Runtime::Core {

// Whether a paused match waits in the in-game save record.
class IInGameStateRepository {
public:
    virtual ~IInGameStateRepository() = default;

    // The live in-game record, or null when there is none.
    virtual std::shared_ptr<SaveSystem::MOXInGameStateData> GetData() const = 0;
    // True only when the record is loaded and marks a paused match.
    virtual bool HasSavedGame() const = 0;
    // Marks the record as holding no match; nothing is written to disk here.
    virtual void ClearSavedGameState() = 0;
};

}  // namespace ZAV::Runtime::Core
