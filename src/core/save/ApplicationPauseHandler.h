#pragma once
// Writes the running match into the in-game record and asks for a save when the app is paused or
// quits, so that the next start resumes the match. Lives on its own object that survives scene loads;
// counts as in a match from the In-Game state's entry (Initialize) to its exit (ClearState).

#include "core/match/MOXGameModel.h"
#include "core/services/IApplicationPauseHandler.h"
#include "core/services/IInGameStateRepository.h"
#include "engine/scene/Component.h"
#include "save/service/ISaveSystemService.h"

#include <memory>

namespace ZAV::Runtime::Core {

class ApplicationPauseHandler final : public Engine::Component, public IApplicationPauseHandler {
public:
    // Either collaborator may be null; Construct fills them from the container.
    explicit ApplicationPauseHandler(std::shared_ptr<IInGameStateRepository> inGameStateRepository = nullptr,
                                     std::shared_ptr<SaveSystem::ISaveSystemService> saveSystemService = nullptr);

    void Construct(Engine::Resolver& resolver) override;

    // The match the In-Game state drives; it must outlive the matching ClearState.
    void Initialize(std::shared_ptr<MOXGameModel> gameModel) override;
    void ClearState() override;
    // The match has ended or was left: nothing waits to be resumed any more.
    void ClearSavedGameState() override;
    void SetInGameFlag(bool isInGame) { _isInGame = isInGame; }

protected:
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    void SaveCurrentGameState();

    std::shared_ptr<IInGameStateRepository> _inGameStateRepository;
    std::shared_ptr<SaveSystem::ISaveSystemService> _saveSystemService;
    std::shared_ptr<MOXGameModel> _gameModel;
    bool _isInGame = false;
    bool _savedDuringCurrentPause = false;
};

}  // namespace ZAV::Runtime::Core
