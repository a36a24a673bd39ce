#include "app/GameMain.h"

#include "app/GameComposition.h"
#include "core/composition/ProjectScope.h"
#include "devtools/debug/DebugPanelHost.h"
#include "devtools/logging/ZavDebugConfig.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/QuitSignals.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/EngineRuntime.h"
#include "localization/LocalizationManager.h"
#include "ui/system/IUISystem.h"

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
    if (options.windowWidth && options.windowHeight) {
        appOptions.width = *options.windowWidth;
        appOptions.height = *options.windowHeight;
    }
    if (options.renderer == "null") appOptions.renderer = Engine::RendererKind::Null;
    if (options.renderer == "software") appOptions.renderer = Engine::RendererKind::Software;
    if (options.renderer == "accelerated") appOptions.renderer = Engine::RendererKind::Accelerated;

    // A quit signal normally ends the game within about a tenth of a second, its quit save included, and
    // the quit waits at most quitDrainSeconds for a save that is slow to finish. Three seconds more cover
    // the frame under way and the tear-down, so only a game that is stuck ends this way.
    Engine::EndSoonAfterQuitSignal(appOptions.quitDrainSeconds + 3.0);

    try {
        // The application runs the hook before its first scene, so the logger's settings hold from its
        // first line.
        ZAV::Debugging::ZavDebugConfig::InstallBeforeFirstScene();
        Engine::Application app(appOptions);
        Engine::EngineRuntime runtime(app);
        // The language lives in the application's preferences; the manager must not outlive them.
        ZAV::Localization::LocalizationManager::Configure({app.AssetFolder(), &app.GetPreferences(), {}});
        struct ForgetLanguage {
            ~ForgetLanguage() { ZAV::Localization::LocalizationManager::Configure({}); }
        } forgetLanguage;
        GameComposition game(app, runtime.Scenes());
        // After the scene's canvases, so that the panel draws over them; nothing outside a development build.
        std::shared_ptr<ZAV::Runtime::Services::IUISystem> uiSystem;
        if (auto* root = game.Root(); root != nullptr && root->IsBuilt()) {
            uiSystem = root->GetResolver().TryResolve<ZAV::Runtime::Services::IUISystem>();
        }
        ZAV::Runtime::Services::Debugging::DebugPanelHost debugPanel(app, uiSystem);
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
