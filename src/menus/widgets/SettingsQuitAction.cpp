/*
 * Quit chooses by the id of the current screen: in a match it clears the saved state and loads the
 * main menu, elsewhere it asks the application to quit. Construct looks up the services it needs,
 * and each may be missing.
 */
#include "menus/widgets/SettingsQuitAction.h"

#include "core/services/IApplicationPauseHandler.h"
#include "engine/core/Application.h"
#include "engine/di/Resolver.h"
#include "scenes/ISceneNavigator.h"
#include "ui/system/IUISystem.h"
#include "ui/system/UIConfigIds.h"

namespace ZAV::Runtime::Core::UI::Widgets {

void SettingsQuitAction::Construct(Engine::Resolver& resolver) {
    _uiSystem = resolver.TryResolve<Services::IUISystem>();
    _sceneNavigator = resolver.TryResolve<Services::ISceneNavigator>();
    _pauseHandler = resolver.TryResolve<IApplicationPauseHandler>();
}

void SettingsQuitAction::Quit() {
    // With no current screen the comparison is false, which counts as not being in a match.
    const bool inMatch = _uiSystem && _uiSystem->CurrentScreenId() == std::string(Services::UIConfigIds::InGame);
    if (inMatch && _sceneNavigator) {
        // Dropped before the scene changes: a pause meanwhile must not save the match as one to resume.
        if (_pauseHandler) {
            _pauseHandler->ClearState();
            _pauseHandler->ClearSavedGameState();
        }
        _sceneNavigator->LoadScene(Services::ESceneId::MAIN_MENU, {}, true);
        return;
    }
    if (auto* app = Engine::Application::Current()) app->RequestQuit();
}

}  // namespace ZAV::Runtime::Core::UI::Widgets
