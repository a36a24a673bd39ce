#pragma once

#include "core/composition/SceneScopeBase.h"
#include "core/states/IGameStateMachineController.h"
#include "engine/scene/Component.h"

#include <functional>
#include <memory>

namespace ZAV::Runtime::Core {

class InGameSceneScope final : public SceneScopeBase<InGameSceneScope> {
public:
    // Registers the scene's dice controller as itself; the scene that carries one sets it before the scope
    // wakes. Missing until the dice controller exists.
    void SetDiceController(std::function<void(Engine::ContainerBuilder&)> registerDiceController) {
        _diceController = std::move(registerDiceController);
    }

protected:
    void ConfigureScene(Engine::ContainerBuilder& builder) override;

private:
    std::function<void(Engine::ContainerBuilder&)> _diceController;
};

// Enters the In-Game state once the in-game scene's scope is built.
class InGameSceneBootstrapper final : public Engine::Component,
                                      public ISceneBootstrapper,
                                      public ISceneContextReceiver<InGameSceneScope> {
public:
    using Interfaces = Engine::Interfaces<ISceneBootstrapper, ISceneContextReceiver<InGameSceneScope>>;

    void ReceiveSceneContext(Engine::Resolver& resolver) override;
    void Initialize() override;

private:
    std::shared_ptr<IGameStateMachineController> _gameStateMachineController;
};

}  // namespace ZAV::Runtime::Core
