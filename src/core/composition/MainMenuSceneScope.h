/*
 * Declares the scope of the main-menu scene and the component that starts that scene. The
 * bootstrapper receives the scene's resolver in one call and acts in another, with the state
 * machine controller as the state it holds between them.
 */
#pragma once

#include "core/composition/SceneScopeBase.h"
#include "core/states/IGameStateMachineController.h"
#include "engine/scene/Component.h"

#include <memory>

namespace ZAV::Runtime::Core {

class MainMenuSceneScope final : public SceneScopeBase<MainMenuSceneScope> {
protected:
    void ConfigureScene(Engine::ContainerBuilder& builder) override;
};

// Enters the Main Menu state once the main-menu scene's scope is built.
class MainMenuSceneBootstrapper final : public Engine::Component,
                                        public ISceneBootstrapper,
                                        public ISceneContextReceiver<MainMenuSceneScope> {
public:
    using Interfaces = Engine::Interfaces<ISceneBootstrapper, ISceneContextReceiver<MainMenuSceneScope>>;

    void ReceiveSceneContext(Engine::Resolver& resolver) override;
    void Initialize() override;

private:
    // Starts out null, and is shared with its other holders.
    std::shared_ptr<IGameStateMachineController> _gameStateMachineController;
};

}  // namespace ZAV::Runtime::Core
