#pragma once
// The scene host at a chosen size and renderer, plus small builders for test canvases.

#include "engine/core/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIAutomation.h"
#include "support/SceneHost.h"

#include <string>

namespace UiTest {

class UiHost : public TestSupport::SceneHost {
public:
    UiHost(int width = 540, int height = 960, Engine::RendererKind renderer = Engine::RendererKind::Null)
        : SceneHost(Options(width, height, renderer)) {}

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
    static Engine::ApplicationOptions Options(int width, int height, Engine::RendererKind renderer) {
        Engine::ApplicationOptions options;
        options.backend = Engine::Backend::Headless;
        options.renderer = renderer;
        options.width = width;
        options.height = height;
        return options;
    }
};

}  // namespace UiTest
