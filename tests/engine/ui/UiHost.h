#pragma once
// The scene host at a chosen size, renderer and backend (a window on SDL's dummy video driver), plus
// small builders for test canvases and readers of what is drawn and what is hit.

#include "engine/render/SdlRenderer.h"
#include "engine/runtime/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIAutomation.h"
#include "support/SceneHost.h"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace UiTest {

class UiHost : public TestSupport::SceneHost {
public:
    UiHost(int width = 540, int height = 960, Engine::RendererKind renderer = Engine::RendererKind::Null,
           Engine::Backend backend = Engine::Backend::Headless)
        : SceneHost(Options(width, height, renderer, backend)) {}

    Engine::CanvasSystem& Canvases() { return Runtime().Canvases(); }
    Engine::EventSystem& Events() { return Runtime().Events(); }
    Engine::UIAutomation& Ui() { return Runtime().Automation(); }

    // A root canvas scaled from the 1080x1920 reference, with a raycaster.
    static Engine::GameObject* MakeCanvas(const std::string& name, const std::string& layer = "Default",
                                          int order = 0) {
        auto* object = Engine::GameObject::Create(name);
        object->AddComponent<Engine::RectTransform>();
        auto* canvas = object->AddComponent<Engine::Canvas>();
        canvas->SetSortingLayerName(layer);
        canvas->SetSortingOrder(order);
        object->AddComponent<Engine::CanvasScaler>();
        object->AddComponent<Engine::GraphicRaycaster>();
        return object;
    }

    // A child filling the parent (anchors 0..1) or placed by anchors, pivot, size and position.
    static Engine::GameObject* MakeRect(Engine::GameObject* parent, const std::string& name,
                                        Engine::Vector2 anchorMin = {0, 0}, Engine::Vector2 anchorMax = {1, 1},
                                        Engine::Vector2 size = {0, 0}, Engine::Vector2 position = {0, 0},
                                        Engine::Vector2 pivot = {0.5f, 0.5f}) {
        auto* object = Engine::GameObject::Create(name, parent);
        auto* rect = object->AddComponent<Engine::RectTransform>();
        rect->SetAnchorMin(anchorMin);
        rect->SetAnchorMax(anchorMax);
        rect->SetPivot(pivot);
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        return object;
    }

    static Engine::Image* MakeImage(Engine::GameObject* parent, const std::string& name, Engine::Color color,
                                    Engine::Vector2 anchorMin = {0, 0}, Engine::Vector2 anchorMax = {1, 1},
                                    Engine::Vector2 size = {0, 0}, Engine::Vector2 position = {0, 0}) {
        auto* image = MakeRect(parent, name, anchorMin, anchorMax, size, position)->AddComponent<Engine::Image>();
        image->SetColor(color);
        return image;
    }

private:
    static Engine::ApplicationOptions Options(int width, int height, Engine::RendererKind renderer,
                                              Engine::Backend backend) {
        if (backend == Engine::Backend::Window) setenv("SDL_VIDEODRIVER", "dummy", 1);
        Engine::ApplicationOptions options;
        options.backend = backend;
        options.renderer = renderer;
        options.width = width;
        options.height = height;
        return options;
    }
};

// The names of the graphics in the order they are drawn.
inline std::vector<std::string> DrawOrder(Engine::CanvasSystem& system) {
    std::vector<std::string> names;
    for (auto& item : system.CollectDrawList()) names.push_back(item.graphic->GetGameObject().Name());
    return names;
}

// The name of what a tap at `point` hits first, or "".
inline std::string TopAt(Engine::CanvasSystem& system, Engine::Vector2 point) {
    auto hits = system.RaycastAll(point);
    return hits.empty() ? "" : hits.front().gameObject->Name();
}

// The colour the software renderer last drew at that pixel of the window.
inline Engine::Color ReadPixel(Engine::Application& app, int x, int y) {
    auto& renderer = dynamic_cast<Engine::SdlRenderer&>(app.GetRenderer());
    uint32_t p = 0;
    SDL_Rect r{x, y, 1, 1};
    SDL_RenderReadPixels(renderer.Handle(), &r, SDL_PIXELFORMAT_ARGB8888, &p, 4);
    return Engine::Color{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p), 255};
}

}  // namespace UiTest
