#pragma once
// The engine's runtime over one application, built in one place: the scene manager, the canvas system,
// the event system (over the canvases), the tween manager and UI automation, in that order, which is
// also the order their handlers of one frame phase run in. The scenes go first on teardown, while the
// canvases and tweens their components' teardown may touch still exist; the rest go in reverse. One per
// application; main thread only.

#include <memory>

namespace Engine {

class Application;
class CanvasSystem;
class EventSystem;
class SceneManager;
class TweenManager;
class UIAutomation;

class EngineRuntime {
public:
    explicit EngineRuntime(Application& app);
    ~EngineRuntime();
    EngineRuntime(const EngineRuntime&) = delete;
    EngineRuntime& operator=(const EngineRuntime&) = delete;

    SceneManager& Scenes() { return *_scenes; }
    CanvasSystem& Canvases() { return *_canvases; }
    EventSystem& Events() { return *_events; }
    TweenManager& Tweens() { return *_tweens; }
    UIAutomation& Automation() { return *_automation; }

    // Ends the scene manager early (its teardown callbacks run now).
    void DestroyScenes();

private:
    std::unique_ptr<SceneManager> _scenes;
    std::unique_ptr<CanvasSystem> _canvases;
    std::unique_ptr<EventSystem> _events;
    std::unique_ptr<TweenManager> _tweens;
    std::unique_ptr<UIAutomation> _automation;
};

}  // namespace Engine
