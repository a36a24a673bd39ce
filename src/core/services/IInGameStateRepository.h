#pragma once

namespace ZAV::SaveSystem {
class MOXInGameStateData;
}

namespace ZAV::Runtime::Core {

// Whether a paused match waits in the in-game record.
class IInGameStateRepository {
public:
    virtual ~IInGameStateRepository() = default;

    // The in-game record, or null when the save service holds none.
    virtual SaveSystem::MOXInGameStateData* GetData() = 0;
    // True only when the record is loaded and marked as holding a paused match.
    virtual bool HasSavedGame() = 0;
    // Marks the record as holding nothing to resume; nothing is written to disk here.
    virtual void ClearSavedGameState() = 0;
};

}  // namespace ZAV::Runtime::Core
