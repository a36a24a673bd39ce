/*
 * Entering starts showing the overlay without waiting for it and keeps its id in _activeOverlayId.
 * Leaving cancels the entry's token first, then hides the overlay only if that id was set, so an
 * entry that showed nothing hides nothing.
 */
#include "core/states/EndGameState.h"

#include "engine/core/Log.h"
#include "ui/system/IUISystem.h"
#include "ui/system/UIConfigIds.h"

#include <utility>

namespace ZAV::Runtime::Core {

EndGameState::EndGameState(std::shared_ptr<Services::IUISystem> uiSystem) : _uiSystem(std::move(uiSystem)) {}

void EndGameState::OnInitialize() {
    Engine::Log::Info("[FSM] Initialize End Game");
}

void EndGameState::OnEnter() {
    BaseState::OnEnter();
    Engine::Log::Info("[FSM] Enter End Game");
    _activeOverlayId.reset();
    ShowEndGameScreenAsync(StateCancellationToken()).Forget();
}

void EndGameState::OnExit() {
    BaseState::OnExit();
    Engine::Log::Info("[FSM] Exit End Game");
    if (_activeOverlayId) {
        if (_uiSystem) _uiSystem->HideAsync(*_activeOverlayId, false).Forget();
        _activeOverlayId.reset();
    }
}

Engine::Task<> EndGameState::ShowEndGameScreenAsync(Engine::CancellationToken cancellation) {
    if (cancellation.IsCancellationRequested() || !_uiSystem) co_return;
    // Stored before the wait, so that leaving while the overlay is still being shown knows what to
    // hide.
    _activeOverlayId = std::string(Services::UIConfigIds::Of(Services::EUIId::END_GAME));
    co_await _uiSystem->ShowAsync(*_activeOverlayId, {}, true);
}

}  // namespace ZAV::Runtime::Core
