#pragma once
// A headless application with the engine's runtime (scenes, canvases, pointer events, tweens, UI
// automation), by default on a temporary data folder, for tests that need scene objects and a frame loop.
// The richer hosts build on it.

#include "engine/core/Application.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/SceneManager.h"
#include "support/TestApp.h"

#include <memory>

namespace TestSupport {

class SceneHost {
public:
    SceneHost();
    explicit SceneHost(const Engine::ApplicationOptions& options);
    virtual ~SceneHost();
    SceneHost(const SceneHost&) = delete;
    SceneHost& operator=(const SceneHost&) = delete;

    Engine::Application& App() { return *_app; }
    Engine::EngineRuntime& Runtime() { return *_runtime; }
    Engine::SceneManager& Scenes() { return _runtime->Scenes(); }
    void Step(int frames = 1) { _app->StepFrames(frames); }
    // Ends the scene manager early (its teardown callbacks run now).
    void DestroyScenes() { _runtime->DestroyScenes(); }

private:
    TempFolder _folder;
    std::unique_ptr<Engine::Application> _app;
    std::unique_ptr<Engine::EngineRuntime> _runtime;
};

}  // namespace TestSupport
