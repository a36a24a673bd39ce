#pragma once
// A headless engine at 100 frames a second for the table's pieces, with its first frame run and builders
// for a canvas, rects, images and labels.

#include "engine/core/Application.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/SceneHost.h"
#include "support/TestApp.h"

#include <string>
#include <vector>

namespace TableTest {

inline constexpr double DT = 0.01;

class TableHost : public TestSupport::SceneHost {
public:
    explicit TableHost(Engine::RendererKind renderer = Engine::RendererKind::Null)
        : SceneHost(Options(renderer)) {
        Step();  // the first frame has no time step
    }

    // Whole frames of `seconds`.
    void StepSeconds(double seconds) { Step(static_cast<int>(seconds / DT + 0.5)); }

    static Engine::GameObject* Canvas(const std::string& name = "Canvas") { return TestSupport::ScaledCanvas(name); }
    static Engine::RectTransform* Rect(Engine::GameObject* parent, const std::string& name, Engine::Vector2 size,
                                       Engine::Vector2 position = {0.f, 0.f}) {
        return TestSupport::SizedRect(parent, name, size, position);
    }

private:
    static Engine::ApplicationOptions Options(Engine::RendererKind renderer) {
        Engine::ApplicationOptions options = TestSupport::HeadlessOptions(renderer);
        options.timeStep = DT;
        return options;
    }
};

}  // namespace TableTest
