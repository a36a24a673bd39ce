#pragma once
// A headless application with the engine's runtime (scenes, canvases, pointer events, tweens, UI
// automation), by default on a temporary data folder, for tests that need scene objects and a frame loop.
// The richer hosts build on it.

#include "engine/core/Application.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Vector2.h"
#include "support/TestApp.h"

#include <memory>
#include <string>

namespace Engine {
class GameObject;
class RectTransform;
class Sprite;
}  // namespace Engine

namespace TestSupport {

class SceneHost {
public:
    SceneHost();
    // An empty data folder in the options: the host's temporary one.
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
    std::unique_ptr<TestApp> _app;
    std::unique_ptr<Engine::EngineRuntime> _runtime;
};

// A root canvas with a scaler at its defaults.
Engine::GameObject* ScaledCanvas(const std::string& name = "Canvas");
// A rect of that size and position under `parent`, at the default anchors.
Engine::RectTransform* SizedRect(Engine::GameObject* parent, const std::string& name, Engine::Vector2 size,
                                 Engine::Vector2 position = {0.f, 0.f});

// An 8x8 black square named `name`, where any picture will do.
std::shared_ptr<Engine::Sprite> Square(const std::string& name);

}  // namespace TestSupport
