#pragma once

#include <memory>

namespace ZAV::Runtime::Core {

class MOXGameModel;

// What the In-Game state asks of the application pause handler, which writes the running match into the
// in-game record when the app is paused or quits.
class IApplicationPauseHandler {
public:
    virtual ~IApplicationPauseHandler() = default;

    // From now on a pause or quit writes this match into the record.
    virtual void Initialize(std::shared_ptr<MOXGameModel> gameModel) = 0;
    // The match is no longer saved on pause.
    virtual void ClearState() = 0;
    // Marks the saved match empty and asks for a save of every record.
    virtual void ClearSavedGameState() = 0;
};

}  // namespace ZAV::Runtime::Core
