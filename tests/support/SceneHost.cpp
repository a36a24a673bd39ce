/*
 * Builds and tears down the application and runtime pair that scene tests run on, and makes small
 * scene objects for them. The runtime is constructed from the application, so the application
 * comes first and goes last. The helpers create plain engine objects and keep no state of their
 * own.
 */
#include "support/SceneHost.h"

#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"

// Out of the header, which most tests include: the application's and the runtime's construction would
// otherwise be compiled again in each of them.
namespace TestSupport {

SceneHost::SceneHost() : SceneHost(HeadlessOptions()) {}

SceneHost::SceneHost(const Engine::ApplicationOptions& options)
    : _app(std::make_unique<TestApp>(options)), _runtime(std::make_unique<Engine::EngineRuntime>(*_app)) {}

SceneHost::~SceneHost() {
    // The runtime goes while the application it was given still exists; swapping these resets
    // would leave it with a dangling reference.
    _runtime.reset();
    _app.reset();
}

Engine::GameObject* ScaledCanvas(const std::string& name) {
    auto* object = Engine::GameObject::Create(name);
    object->AddComponent<Engine::RectTransform>();
    object->AddComponent<Engine::Canvas>();
    object->AddComponent<Engine::CanvasScaler>();
    return object;
}

Engine::RectTransform* SizedRect(Engine::GameObject* parent, const std::string& name, Engine::Vector2 size,
                                 Engine::Vector2 position) {
    auto* rect = Engine::GameObject::Create(name, parent)->AddComponent<Engine::RectTransform>();
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

std::shared_ptr<Engine::Sprite> Square(const std::string& name) {
    // The rect names no fill, which SVG draws black, and the inline text spares the tests an asset
    // file.
    return Engine::Sprite::FromSvgText(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8"/></svg>)", name);
}

}  // namespace TestSupport
