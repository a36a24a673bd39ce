#pragma once
// Puts the game together: the asset loader and the screens' templates, the three scenes of the build list,
// the root scope from the shipped configuration, and the loading scene as the first scene. Here rather
// than in core because the scenes and templates reach the screens of the folders above core.

#include "engine/async/Lifetime.h"
#include "engine/async/Task.h"
#include "engine/render/Sprite.h"
#include "engine/scene/TemplateRegistry.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace Engine {
class Application;
class AssetLoader;
class SceneManager;
}  // namespace Engine

namespace ZAV::Runtime::Core {
class ProjectScope;
struct ProjectScopeReferences;
}  // namespace ZAV::Runtime::Core

namespace DiceGame {

inline constexpr const char* LOADING_SCENE = "Assets/Scenes/LoadingScene.scene";
inline constexpr const char* MAIN_MENU_SCENE = "Assets/Scenes/MainMenuScene.scene";
inline constexpr const char* IN_GAME_SCENE = "Assets/Scenes/InGameScene.scene";

// The root scope's references as shipped in the asset folder.
ZAV::Runtime::Core::ProjectScopeReferences LoadProjectReferences(const std::filesystem::path& assetFolder);

class GameComposition {
public:
    // Builds the root scope and loads the loading scene at once.
    GameComposition(Engine::Application& app, Engine::SceneManager& scenes);
    ~GameComposition();
    GameComposition(const GameComposition&) = delete;
    GameComposition& operator=(const GameComposition&) = delete;

    ZAV::Runtime::Core::ProjectScope* Root() const { return _root; }

private:
    Engine::TemplateRegistry _templates;
    std::unique_ptr<Engine::AssetLoader> _loader;
    // The table's art and dice, loaded behind the loading screen; the templates read the art when built.
    std::shared_ptr<std::map<std::string, std::shared_ptr<Engine::Sprite>>> _tableArt =
        std::make_shared<std::map<std::string, std::shared_ptr<Engine::Sprite>>>();
    Engine::Task<> _tableLoading;
    Engine::Lifetime _lifetime;
    ZAV::Runtime::Core::ProjectScope* _root = nullptr;
};

}  // namespace DiceGame
