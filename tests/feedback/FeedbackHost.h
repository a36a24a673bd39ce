#pragma once
// A headless application at 64 frames a second (a step that floats represent exactly) with the engine's
// runtime and its first frame run, plus builders for test objects.

#include "engine/core/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIAutomation.h"
#include "support/SceneHost.h"

#include <string>
#include <vector>

namespace FeedbackTest {

inline constexpr double DT = 1.0 / 64.0;

class FeedbackHost : public TestSupport::SceneHost {
public:
    explicit FeedbackHost(Engine::RendererKind renderer = Engine::RendererKind::Null, double timeStep = DT)
        : SceneHost(Options(renderer, timeStep)) {
        Step();  // the first frame has no time step
    }

    Engine::UIAutomation& Ui() { return Runtime().Automation(); }
    Engine::TweenManager& Tweens() { return Runtime().Tweens(); }
    // Whole frames of `seconds`.
    void StepSeconds(double seconds) { Step(static_cast<int>(seconds / DT + 0.5)); }
    double Now() { return App().GetTime().GameTime(); }

private:
    static Engine::ApplicationOptions Options(Engine::RendererKind renderer, double timeStep) {
        Engine::ApplicationOptions options;
        options.backend = Engine::Backend::Headless;
        options.renderer = renderer;
        options.width = 540;
        options.height = 960;
        options.timeStep = timeStep;
        return options;
    }
};

}  // namespace FeedbackTest
