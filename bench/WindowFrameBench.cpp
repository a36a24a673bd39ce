// Processor time of a frame of the real game, in a window and headless, at the default 540x960 and at
// 1080x1920, on the three screens that move the most pixels: a turn (a scripted player tapping every third
// of a second through rolls, tile taps, flying values and the computer's turns), the shop page with its
// list dragged to a new place every frame, and the end-of-match overlay coming in (from the end of the
// tutorial match on a fresh data folder until the overlay has settled).
//
// The window runs on SDL's dummy video driver, so what is counted is the game's own work for the window:
// the frame, its drawing into the window's surface and the hand-over of the regions it drew; the display
// server's share is not. Window frames are paced at 60 a second as the game's loop paces them; headless
// frames step the manual clock. `cpu_p50_ms` / `cpu_p99_ms`: the main thread's processor time per frame;
// `painted_mpx_p50` / `_p99`: the millions of pixels a frame repainted.
//
// Args: window (0 headless, 1 window), width (540 or 1080, the height in proportion), screen (0 turn,
// 1 shop dragged, 2 end-of-match entrance).

#include "BenchGame.h"
#include "app/GameComposition.h"
#include "core/composition/ProjectScope.h"
#include "core/states/EndGameState.h"
#include "core/states/GameStateMachineController.h"
#include "core/states/InGameState.h"
#include "core/states/MainMenuState.h"
#include "engine/core/Log.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIAutomation.h"
#include "game_ui/MOXInGameScreen.h"
#include "game_ui/MOXTile.h"
#include "game_ui/tutorial/TutorialOverlay.h"
#include "localization/LocalizationManager.h"
#include "save/records/IMOXPlayerDataData.h"
#include "save/service/ISaveSystemService.h"
#include "scenes/ESceneId.h"
#include "scenes/ISceneTransitionService.h"
#include "ui/system/IUISystem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

using namespace Engine;
using namespace ZAV::Runtime::Core;
namespace fs = std::filesystem;
using namespace BenchGame;

double Quantile(std::vector<double> samples, double p) {
    if (samples.empty()) return 0.0;
    std::sort(samples.begin(), samples.end());
    return samples[static_cast<size_t>(p * static_cast<double>(samples.size() - 1))];
}

// A frame that is measured, on its own so that an instruction count (callgrind's --toggle-collect) can
// take these frames alone.
[[gnu::noinline]] void MeasuredFrame(Run& run) {
    run.Frame();
}

// Brings the run to the screen; false (with the reason set) when it did not get there.
bool ReachTurn(Run& run, benchmark::State& state) {
    run.StepUntil([&] { return dynamic_cast<const MainMenuState*>(run.State()) != nullptr; }, 60.0);
    run.Root()
        .Resolve<ZAV::Runtime::Services::ISceneTransitionService>()
        ->TransitionToAsync(ZAV::Runtime::Services::ESceneId::IN_GAME)
        .Forget();
    if (!run.StepUntil([&] { return run.Tappable("RollButton"); }, 60.0)) {
        state.SkipWithError("the table never offered a roll");
        return false;
    }
    // A few played turns first, so that every raster size the table's effects draw at is made.
    for (int i = 0; i < 900; ++i) {
        if (i % 20 == 0) run.TapNextMove();
        run.Frame();
    }
    return true;
}

// Plays the tutorial match, tapping as a person reads and taps, up to the end of the match.
bool ReachEndOfMatch(Run& run, benchmark::State& state) {
    double nextTap = 0;
    const bool ended = run.StepUntil(
        [&] {
            if (dynamic_cast<const EndGameState*>(run.State()) != nullptr) return true;
            if (run.app.GetTime().GameTime() < nextTap) return false;
            if (run.TapCoach() || run.TapNextMove()) nextTap = run.app.GetTime().GameTime() + 0.4;
            return false;
        },
        240.0);
    if (!ended) state.SkipWithError("the tutorial match did not end");
    return ended;
}

void BM_WindowFrame(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    const bool window = state.range(0) != 0;
    const int width = static_cast<int>(state.range(1));
    const int screen = static_cast<int>(state.range(2));
    if (window) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    const fs::path data = TempData("windowbench");
    if (screen != 2) PrepareReturningPlayer(data);
    {
        Run run(Options(window, width, RendererKind::Software, data));
        std::vector<double> cpu, painted;
        ScrollRect* list = nullptr;
        bool ready = screen == 0   ? ReachTurn(run, state)
                     : screen == 1 ? (list = ReachShop(run, state)) != nullptr
                                   : ReachEndOfMatch(run, state);
        // The entrance is measured from the frame that ended the match and put the overlay up, which is
        // where its pictures are made at their sizes.
        const auto sample = [&] {
            cpu.push_back(run.app.LastFrameCpuSeconds());
            const auto* repaint = run.runtime.Canvases().LastRepaint();
            painted.push_back(repaint ? static_cast<double>(repaint->pixels) / 1e6 : 0.0);
        };
        if (ready && screen == 2) sample();
        int frame = 0;
        for (auto _ : state) {
            if (!ready) continue;
            ++frame;
            if (screen == 0 && frame % 20 == 0) run.TapNextMove();
            if (screen == 1)
                list->SetNormalizedPosition({0, 0.5f + 0.5f * std::sin(static_cast<float>(frame) * 0.05f)});
            MeasuredFrame(run);
            sample();
        }
        state.counters["cpu_p50_ms"] = Quantile(cpu, 0.5) * 1000.0;
        state.counters["cpu_p99_ms"] = Quantile(cpu, 0.99) * 1000.0;
        state.counters["cpu_max_ms"] = Quantile(cpu, 1.0) * 1000.0;
        // Millions of pixels a frame repainted.
        state.counters["painted_mpx_p50"] = Quantile(painted, 0.5);
        state.counters["painted_mpx_p99"] = Quantile(painted, 0.99);
        state.counters["drawn"] = static_cast<double>(run.app.FramesDrawn());
    }
    std::error_code ignored;
    fs::remove_all(data, ignored);
}

// The turn and the dragged shop over 1200 frames (20 s at 60 a second); the entrance over the frame that
// ended the match and the 180 frames (3 s) after it.
void Screens(benchmark::internal::Benchmark* b) {
    for (int window : {0, 1}) {
        for (int width : {540, 1080}) {
            b->Args({window, width, 0});
            b->Args({window, width, 1});
        }
    }
}
void Entrance(benchmark::internal::Benchmark* b) {
    for (int window : {0, 1}) {
        for (int width : {540, 1080}) b->Args({window, width, 2});
    }
}

BENCHMARK(BM_WindowFrame)
    ->ArgNames({"window", "width", "screen"})
    ->Apply(Screens)
    ->Iterations(1200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFrame)
    ->ArgNames({"window", "width", "screen"})
    ->Apply(Entrance)
    ->Iterations(180)
    ->Unit(benchmark::kMillisecond);

}  // namespace
