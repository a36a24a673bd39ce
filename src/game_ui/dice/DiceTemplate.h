#pragma once
// The template of the table's two dice: a root carrying the DiceController and, side by side, two dice
// laid out as the art expects (the animator on each die drives its "Tumble" child; the body under it is
// turned to the face and draws the cube). The in-game screen instantiates it by DICE_TEMPLATE_KEY.

#include "engine/async/Task.h"

#include <memory>

namespace Engine {
class AnimatorController;
class AssetLoader;
class Sprite;
class Template;
class TemplateRegistry;
}  // namespace Engine

namespace ZAV::Runtime::GameUI {

inline constexpr const char* DICE_TEMPLATE_KEY = "game_ui/Dice";

struct DiceTemplateAssets {
    // May be null: the dice then land at once, without the tumble.
    std::shared_ptr<const Engine::AnimatorController> animator;
    // The style the dice wear until the selected one is applied.
    std::shared_ptr<Engine::Sprite> defaultTexture;
};

std::shared_ptr<const Engine::Template> RegisterDiceTemplate(Engine::TemplateRegistry& registry,
                                                             DiceTemplateAssets assets);
// Loads the dice animator and the classic style, then registers the template.
Engine::Task<std::shared_ptr<const Engine::Template>> LoadAndRegisterDiceTemplateAsync(
    Engine::AssetLoader& loader, Engine::TemplateRegistry& registry);

}  // namespace ZAV::Runtime::GameUI
