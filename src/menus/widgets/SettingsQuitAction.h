#pragma once
// What the settings popup's quit does, wired by its template: in a match it gives the match up (the saved
// match is dropped, so the next start does not resume it) and goes home; anywhere else it quits the game.

#include "engine/scene/Component.h"

#include <memory>

namespace ZAV::Runtime::Core {
class IApplicationPauseHandler;
}  // namespace ZAV::Runtime::Core

namespace ZAV::Runtime::Services {
class ISceneNavigator;
class IUISystem;
}  // namespace ZAV::Runtime::Services

namespace ZAV::Runtime::Core::UI::Widgets {

class SettingsQuitAction : public Engine::Component {
public:
    void Construct(Engine::Resolver& resolver) override;
    void Quit();

private:
    std::shared_ptr<Services::IUISystem> _uiSystem;
    std::shared_ptr<Services::ISceneNavigator> _sceneNavigator;
    std::shared_ptr<IApplicationPauseHandler> _pauseHandler;
};

}  // namespace ZAV::Runtime::Core::UI::Widgets
