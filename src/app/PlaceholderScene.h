#pragma once
// The felt table with the game's title, shown until the game's own scenes are built. Drawn through the
// engine's canvases, so the engine's runtime must be up (Engine::EngineRuntime).

#include "engine/scene/Ref.h"

namespace Engine {
class Application;
class GameObject;
}  // namespace Engine

namespace DiceGame {

class PlaceholderScene {
public:
    explicit PlaceholderScene(Engine::Application& app);
    ~PlaceholderScene();
    PlaceholderScene(const PlaceholderScene&) = delete;
    PlaceholderScene& operator=(const PlaceholderScene&) = delete;

private:
    Engine::Ref<Engine::GameObject> _root;
};

}  // namespace DiceGame
