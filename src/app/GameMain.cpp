#include "app/GameMain.h"

#include "app/GameComposition.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/EngineRuntime.h"

#include <exception>

namespace DiceGame {

int RunGame(const CommandLineOptions& options) {
    Engine::LogKind level = Engine::LogKind::Log;
    Engine::Log::ParseLevel(options.logLevel, level);
    Engine::Log::SetConsoleLevel(level);

    Engine::ApplicationOptions appOptions;
    appOptions.backend = options.headless ? Engine::Backend::Headless : Engine::Backend::Window;
    appOptions.dataFolder = options.dataDir;
    appOptions.seed = options.seed;
    appOptions.timeStep = options.timeStep;
    appOptions.captureFrames = !options.screenshot.empty();
    if (options.renderer == "null") appOptions.renderer = Engine::RendererKind::Null;
    if (options.renderer == "software") appOptions.renderer = Engine::RendererKind::Software;
    if (options.renderer == "accelerated") appOptions.renderer = Engine::RendererKind::Accelerated;

    try {
        Engine::Application app(appOptions);
        Engine::EngineRuntime runtime(app);
        GameComposition game(app, runtime.Scenes());
        int code = app.Run(options.frames, options.seconds);
        if (!options.screenshot.empty() && !app.GetRenderer().SaveScreenshot(options.screenshot)) {
            Engine::Log::Error("cannot write the screenshot " + options.screenshot.string());
            return 1;
        }
        return code;
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("dicegame: ") + e.what());
        return 1;
    }
}

}  // namespace DiceGame
