#pragma once
// A headless engine at 100 frames a second for the table's pieces, with builders for a canvas, rects,
// images and labels, and an audio manager that records what it was asked to play.

#include "engine/core/Application.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "feedback/IAudioManager.h"
#include "support/SceneHost.h"
#include "support/TestApp.h"

#include <SDL.h>

#include <string>
#include <vector>

namespace TableTest {

inline constexpr double DT = 0.01;

class RecordingAudio : public ZAV::Runtime::Services::IAudioManager {
public:
    void PlaySFX(const std::string& clip) override { played.push_back(clip); }
    // The table's pieces only play one-shot sounds.
    void PlayMusic(const std::string&) override {}
    void PlayAmbient(const std::string&) override {}
    void ToggleMusic(bool) override {}
    void ToggleSFX(bool) override {}
    void PlayStoppableSFX(const std::string&, bool) override {}
    void StopStoppableSFX() override {}
    std::vector<std::string> played;
};

inline Engine::ApplicationOptions Options(const std::filesystem::path& folder,
                                          Engine::RendererKind renderer = Engine::RendererKind::Null) {
    Engine::ApplicationOptions options = TestSupport::HeadlessOptions(folder, renderer);
    options.timeStep = DT;
    return options;
}

class TableHost {
public:
    explicit TableHost(Engine::RendererKind renderer = Engine::RendererKind::Null)
        : _app(std::make_unique<Engine::Application>(Options(_folder.Path(), renderer))),
          _runtime(std::make_unique<Engine::EngineRuntime>(*_app)) {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Step();  // the first frame has no time step
    }
    ~TableHost() {
        _runtime.reset();
        _app.reset();
    }
    TableHost(const TableHost&) = delete;
    TableHost& operator=(const TableHost&) = delete;

    Engine::Application& App() { return *_app; }
    Engine::EngineRuntime& Runtime() { return *_runtime; }
    void Step(int frames = 1) { _app->StepFrames(frames); }
    // Whole frames of `seconds`.
    void StepSeconds(double seconds) { Step(static_cast<int>(seconds / DT + 0.5)); }

    static Engine::GameObject* Canvas(const std::string& name = "Canvas") {
        auto* object = Engine::GameObject::Create(name);
        object->AddComponent<Engine::RectTransform>();
        object->AddComponent<Engine::Canvas>();
        object->AddComponent<Engine::CanvasScaler>();
        return object;
    }
    static Engine::RectTransform* Rect(Engine::GameObject* parent, const std::string& name, Engine::Vector2 size,
                                       Engine::Vector2 position = {0.f, 0.f}) {
        auto* rect = Engine::GameObject::Create(name, parent)->AddComponent<Engine::RectTransform>();
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        return rect;
    }

private:
    TestSupport::TempFolder _folder;
    std::unique_ptr<Engine::Application> _app;
    std::unique_ptr<Engine::EngineRuntime> _runtime;
};

}  // namespace TableTest
