#pragma once
// A headless application at 64 frames a second (a step that floats represent exactly) with scenes,
// canvases, the automation helper and a tween manager, plus builders for test objects and a recording
// audio manager.

#include "engine/core/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIAutomation.h"
#include "feedback/IAudioManager.h"

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace FeedbackTest {

inline constexpr double DT = 1.0 / 64.0;

class FeedbackHost {
public:
    explicit FeedbackHost(Engine::RendererKind renderer = Engine::RendererKind::Null, double timeStep = DT) {
        std::random_device rd;
        _dataFolder = std::filesystem::temp_directory_path() / ("feedback-" + std::to_string(rd()));
        Engine::ApplicationOptions options;
        options.backend = Engine::Backend::Headless;
        options.renderer = renderer;
        options.width = 540;
        options.height = 960;
        options.timeStep = timeStep;
        options.dataFolder = _dataFolder;
        _app = std::make_unique<Engine::Application>(options);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        _scenes = std::make_unique<Engine::SceneManager>(*_app);
        _canvases = std::make_unique<Engine::CanvasSystem>(*_app);
        _ui = std::make_unique<Engine::UIAutomation>(*_app);
        _tweens = std::make_unique<Engine::TweenManager>(*_app);
        Step();  // the first frame has no time step
    }
    ~FeedbackHost() {
        _scenes.reset();
        _tweens.reset();
        _ui.reset();
        _canvases.reset();
        _app.reset();
        std::error_code ignored;
        std::filesystem::remove_all(_dataFolder, ignored);
    }
    FeedbackHost(const FeedbackHost&) = delete;
    FeedbackHost& operator=(const FeedbackHost&) = delete;

    Engine::Application& App() { return *_app; }
    Engine::UIAutomation& Ui() { return *_ui; }
    Engine::TweenManager& Tweens() { return *_tweens; }
    void Step(int frames = 1) { _app->StepFrames(frames); }
    // Whole frames of `seconds`.
    void StepSeconds(double seconds) { Step(static_cast<int>(seconds / DT + 0.5)); }
    double Now() const { return _app->GetTime().GameTime(); }

    // A root canvas scaled from the 1080x1920 reference (1080 units wide at any screen size).
    static Engine::GameObject* MakeCanvas(const std::string& name) {
        auto* object = Engine::GameObject::Create(name);
        object->AddComponent<Engine::RectTransform>();
        object->AddComponent<Engine::Canvas>();
        object->AddComponent<Engine::CanvasScaler>();
        return object;
    }
    static Engine::RectTransform* MakeRect(Engine::GameObject* parent, const std::string& name, Engine::Vector2 size,
                                           Engine::Vector2 position = {0.f, 0.f}) {
        auto* rect = Engine::GameObject::Create(name, parent)->AddComponent<Engine::RectTransform>();
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        return rect;
    }

private:
    std::filesystem::path _dataFolder;
    std::unique_ptr<Engine::Application> _app;
    std::unique_ptr<Engine::SceneManager> _scenes;
    std::unique_ptr<Engine::CanvasSystem> _canvases;
    std::unique_ptr<Engine::UIAutomation> _ui;
    std::unique_ptr<Engine::TweenManager> _tweens;
};

// Keeps the clips it was asked to play, like the real manager with sound on.
class RecordingAudioManager : public ZAV::Runtime::Services::IAudioManager {
public:
    void PlaySFX(const std::string& clip) override {
        if (!clip.empty()) played.push_back(clip);
    }
    // Only effects matter here; music, ambient and the switches are not exercised.
    void PlayMusic(const std::string&) override {}
    void PlayAmbient(const std::string&) override {}
    void ToggleMusic(bool) override {}
    void ToggleSFX(bool) override {}
    void PlayStoppableSFX(const std::string&, bool) override {}
    void StopStoppableSFX() override {}
    std::vector<std::string> played;
};

}  // namespace FeedbackTest
