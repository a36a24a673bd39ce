/*
 * Builds the scene manager, canvases, events, tweens and automation over one application and takes
 * them down by hand, since member destruction, which runs in reverse of declaration, would leave
 * the scenes until last.
 */
#include "engine/runtime/EngineRuntime.h"

#include "engine/runtime/Application.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIAutomation.h"

namespace Engine {

EngineRuntime::EngineRuntime(Application& app)
    : _scenes(std::make_unique<SceneManager>(app)),
      _canvases(std::make_unique<CanvasSystem>(app)),
      _events(std::make_unique<EventSystem>(app, *_canvases)),
      _tweens(std::make_unique<TweenManager>(app)),
      _automation(std::make_unique<UIAutomation>(app)) {}

EngineRuntime::~EngineRuntime() {
    _scenes.reset();
    _automation.reset();
    _tweens.reset();
    _events.reset();
    _canvases.reset();
}

void EngineRuntime::DestroyScenes() {
    // The destructor's reset then finds null; Scenes() must not be used after this.
    _scenes.reset();
}

}  // namespace Engine
