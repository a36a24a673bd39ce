#pragma once
// A headless application with a live scene manager, on a temporary data folder, for tests that need
// scene objects and a frame loop.

#include "engine/core/Application.h"
#include "engine/scene/SceneManager.h"

#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace TestSupport {

class SceneHost {
public:
    SceneHost() {
        std::random_device rd;
        _dataFolder = std::filesystem::temp_directory_path() / ("scenehost-" + std::to_string(rd()));
        Engine::ApplicationOptions options;
        options.backend = Engine::Backend::Headless;
        options.renderer = Engine::RendererKind::Null;
        options.dataFolder = _dataFolder;
        _app = std::make_unique<Engine::Application>(options);
        _scenes = std::make_unique<Engine::SceneManager>(*_app);
    }
    ~SceneHost() {
        _scenes.reset();
        _app.reset();
        std::error_code ignored;
        std::filesystem::remove_all(_dataFolder, ignored);
    }
    SceneHost(const SceneHost&) = delete;
    SceneHost& operator=(const SceneHost&) = delete;

    Engine::Application& App() { return *_app; }
    Engine::SceneManager& Scenes() { return *_scenes; }
    void Step(int frames = 1) { _app->StepFrames(frames); }
    // Ends the scene manager early (its teardown callbacks run now).
    void DestroyScenes() { _scenes.reset(); }

private:
    std::filesystem::path _dataFolder;
    std::unique_ptr<Engine::Application> _app;
    std::unique_ptr<Engine::SceneManager> _scenes;
};

}  // namespace TestSupport
