/*
 * Saves the match held in memory when the application is paused or quits, and clears the stored
 * one on request. Initialize hands over the model and opens the period in which the two
 * application callbacks may save; ClearState closes it and drops the model. Both callbacks go
 * through SaveCurrentGameState, which copies the model into the record before asking the save
 * service to store it. A flag shared by the callbacks keeps a quit during a pause from saving
 * again.
 */
#include "core/save/ApplicationPauseHandler.h"

#include "core/save/MOXSaveHelper.h"
#include "core/states/InGameResumeRules.h"
#include "engine/core/Log.h"
#include "engine/di/Resolver.h"
#include "save/records/MOXInGameStateData.h"

#include <exception>
#include <string>

namespace ZAV::Runtime::Core {

ApplicationPauseHandler::ApplicationPauseHandler(std::shared_ptr<IInGameStateRepository> inGameStateRepository,
                                                 std::shared_ptr<SaveSystem::ISaveSystemService> saveSystemService)
    : _inGameStateRepository(std::move(inGameStateRepository)), _saveSystemService(std::move(saveSystemService)) {}

void ApplicationPauseHandler::Construct(Engine::Resolver& resolver) {
    // Replaces whatever the constructor was given. Either result may be null, so the later uses
    // check first.
    _inGameStateRepository = resolver.TryResolve<IInGameStateRepository>();
    _saveSystemService = resolver.TryResolve<SaveSystem::ISaveSystemService>();
}

void ApplicationPauseHandler::Initialize(std::shared_ptr<MOXGameModel> gameModel) {
    _gameModel = std::move(gameModel);
    _isInGame = true;
}

void ApplicationPauseHandler::ClearState() {
    _gameModel = nullptr;
    _isInGame = false;
}

void ApplicationPauseHandler::ClearSavedGameState() {
    if (!_inGameStateRepository) return;
    _inGameStateRepository->ClearSavedGameState();
    // Requested after the record is reset, so that the save can pick up the cleared state. The
    // task is not awaited.
    if (_saveSystemService) _saveSystemService->SaveAllData(false).Forget();
    Engine::Log::Info("[ApplicationPauseHandler] Saved game state cleared.");
}

void ApplicationPauseHandler::OnApplicationPause(bool paused) {
    if (!paused) {
        // Lets a later quit save again, since play after the resume may have changed the match.
        _savedDuringCurrentPause = false;
        return;
    }
    if (_isInGame && _gameModel) {
        SaveCurrentGameState();
        _savedDuringCurrentPause = true;
    }
}

void ApplicationPauseHandler::OnApplicationQuit() {
    if (_isInGame && _gameModel && !_savedDuringCurrentPause) SaveCurrentGameState();
}

void ApplicationPauseHandler::SaveCurrentGameState() {
    if (!_inGameStateRepository || !_gameModel) {
        Engine::Log::Warning("[ApplicationPauseHandler] Cannot save game state - missing dependencies.");
        return;
    }
    if (!InGameResumeRules::CanResume(*_gameModel)) {
        // Paused before its first round began (matchmaking, or the table still coming up): the next start
        // could not go on with it, and would go to the table only to start a new match there.
        Engine::Log::Info("[ApplicationPauseHandler] The match has not begun; nothing to save.");
        return;
    }
    // An exception from the copy or from starting the save is logged and goes no further, so it
    // does not escape into the engine's pause or quit callback.
    try {
        auto* record = _inGameStateRepository->GetData();
        if (!record) {
            Engine::Log::Warning("[ApplicationPauseHandler] Cannot resolve MOX save data.");
            return;
        }
        MOXSaveHelper::WriteToSaveData(*_gameModel, *record);
        if (_saveSystemService) _saveSystemService->SaveAllData(false).Forget();
        Engine::Log::Info(
            "[ApplicationPauseHandler] MOX game state saved. Round: " + std::to_string(_gameModel->CurrentRound) +
            ", " + "Player: " + std::to_string(_gameModel->Player().TotalScore) +
            ", Opponent: " + std::to_string(_gameModel->Opponent().TotalScore));
    } catch (const std::exception& error) {
        Engine::Log::Error(std::string("[ApplicationPauseHandler] Failed to save game state: ") + error.what());
    }
}

}  // namespace ZAV::Runtime::Core
