#pragma once
// The felt table with the game's title, shown until the game's own scenes are built. Drawn through the
// engine's canvases; it brings up the scene manager and the canvas system when nobody else has.

#include "engine/scene/Ref.h"

#include <memory>

namespace Engine {
class Application;
class CanvasSystem;
class GameObject;
class SceneManager;
}  // namespace Engine

namespace DiceGame {

class PlaceholderScene {
public:
    explicit PlaceholderScene(Engine::Application& app);
    ~PlaceholderScene();
    PlaceholderScene(const PlaceholderScene&) = delete;
    PlaceholderScene& operator=(const PlaceholderScene&) = delete;

private:
    std::unique_ptr<Engine::SceneManager> _scenes;
    std::unique_ptr<Engine::CanvasSystem> _canvases;
    Engine::Ref<Engine::GameObject> _root;
};

}  // namespace DiceGame
