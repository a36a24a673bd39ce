#pragma once
// A headless (or dummy-windowed) application with scenes, canvases, the event system and the automation helper, plus small
// builders for test canvases.

#include "engine/core/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIAutomation.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace UiTest {

class UiHost {
public:
    // A window backend runs on SDL's dummy video driver.
    UiHost(int width = 540, int height = 960, Engine::RendererKind renderer = Engine::RendererKind::Null,
           Engine::Backend backend = Engine::Backend::Headless) {
        std::random_device rd;
        _dataFolder = std::filesystem::temp_directory_path() / ("uihost-" + std::to_string(rd()));
        if (backend == Engine::Backend::Window) setenv("SDL_VIDEODRIVER", "dummy", 1);
        Engine::ApplicationOptions options;
        options.backend = backend;
        options.renderer = renderer;
        options.width = width;
        options.height = height;
        options.dataFolder = _dataFolder;
        _app = std::make_unique<Engine::Application>(options);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // nothing left over from an earlier test
        _scenes = std::make_unique<Engine::SceneManager>(*_app);
        _canvases = std::make_unique<Engine::CanvasSystem>(*_app);
        _events = std::make_unique<Engine::EventSystem>(*_app, *_canvases);
        _ui = std::make_unique<Engine::UIAutomation>(*_app);
    }
    ~UiHost() {
        _scenes.reset();
        _ui.reset();
        _events.reset();
        _canvases.reset();
        _app.reset();
        std::error_code ignored;
        std::filesystem::remove_all(_dataFolder, ignored);
    }

    Engine::Application& App() { return *_app; }
    Engine::CanvasSystem& Canvases() { return *_canvases; }
    Engine::EventSystem& Events() { return *_events; }
    Engine::UIAutomation& Ui() { return *_ui; }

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
    std::filesystem::path _dataFolder;
    std::unique_ptr<Engine::Application> _app;
    std::unique_ptr<Engine::SceneManager> _scenes;
    std::unique_ptr<Engine::CanvasSystem> _canvases;
    std::unique_ptr<Engine::EventSystem> _events;
    std::unique_ptr<Engine::UIAutomation> _ui;
};

}  // namespace UiTest
