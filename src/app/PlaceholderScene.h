#pragma once
// The felt table with the game's title, shown until the game's own scenes are built.

#include "engine/core/Event.h"

#include <memory>

namespace Engine {
class Application;
class Font;
class Texture;
}  // namespace Engine

namespace DiceGame {

class PlaceholderScene {
public:
    explicit PlaceholderScene(Engine::Application& app);

private:
    void Draw();

    Engine::Application& _app;
    std::shared_ptr<Engine::Font> _titleFont;
    std::shared_ptr<Engine::Font> _bodyFont;
    std::shared_ptr<Engine::Texture> _title;
    std::shared_ptr<Engine::Texture> _subtitle;
    Engine::Subscription _render;
};

}  // namespace DiceGame
