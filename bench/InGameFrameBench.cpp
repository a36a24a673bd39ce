// Frame time of the real match table during play: the whole game is started headless at 540x960 on a
// returning player's data folder, a match is begun, and a scripted player rolls, shuts tiles and scores
// through the UI automation helper while the frames are measured (dice rolls, tile folds, flying values,
// counting scores, the computer's turns). Reports p50 and p99 of the frame's work time for the software
// and the null renderer. A second figure times the start of a process to its first presented frame.

#include "BenchGame.h"
#include "BenchPaths.h"
#include "app/GameComposition.h"
#include "core/composition/ProjectScope.h"
#include "core/states/GameStateMachineController.h"
#include "core/states/InGameState.h"
#include "core/states/MainMenuState.h"
#include "engine/render/FrameTimeRecorder.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIAutomation.h"
#include "game_ui/MOXInGameScreen.h"
#include "game_ui/MOXTile.h"
#include "localization/LocalizationManager.h"
#include "save/records/IMOXPlayerDataData.h"
#include "save/service/ISaveSystemService.h"
#include "scenes/ESceneId.h"
#include "scenes/ISceneTransitionService.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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

void BM_InGameTurnFrame(benchmark::State& state) {
    const RendererKind kind = state.range(0) == 0 ? RendererKind::Software : RendererKind::Null;
    const fs::path data = TempData("ingamebench");
    PrepareReturningPlayer(data);
    {
        Run run(Options(false, 540, kind, data));
        run.StepUntil([&] { return dynamic_cast<const MainMenuState*>(run.State()) != nullptr; }, 30.0);
        run.Root()
            .Resolve<ZAV::Runtime::Services::ISceneTransitionService>()
            ->TransitionToAsync(ZAV::Runtime::Services::ESceneId::IN_GAME)
            .Forget();
        if (!run.StepUntil([&] { return run.Tappable("RollButton"); }, 60.0)) {
            state.SkipWithError("the table never offered a roll");
            return;
        }
        // A few played turns first (a bust, a commit, the computer's turns), so that every raster size the
        // table's effects draw at is made before timing.
        for (int i = 0; i < 1800; ++i) {
            if (i % 20 == 0) run.TapNextMove();
            run.app.StepFrames(1);
        }
        FrameTimeRecorder recorder(run.app);
        // The player's own moments (roll, dice, tile taps and their flying values) apart from the two
        // full-screen turn effects (busted stamp, score commit), whose fade repaints the whole table.
        std::vector<double> playerTurn, effects;
        int frame = 0;
        for (auto _ : state) {
            // A tap every third of a second, as a quick player taps: the table keeps moving.
            if (++frame % 20 == 0) run.TapNextMove();
            run.app.StepFrames(1);
            const auto* model = run.Match() ? run.Match()->GameModel() : nullptr;
            if (!model) continue;
            const ETurnPhase phase = model->Phase;
            if (phase == ETurnPhase::WaitingForRoll || phase == ETurnPhase::Rolling ||
                phase == ETurnPhase::WaitingForTileSelection) {
                playerTurn.push_back(run.app.LastFrameWorkSeconds());
            } else if (phase == ETurnPhase::BustedAnimating || phase == ETurnPhase::TurnEnded) {
                effects.push_back(run.app.LastFrameWorkSeconds());
            }
        }
        auto quantile = [](std::vector<double> samples, double p) {
            if (samples.empty()) return 0.0;
            std::sort(samples.begin(), samples.end());
            return samples[static_cast<size_t>(p * static_cast<double>(samples.size() - 1))] * 1000.0;
        };
        state.counters["p50_ms"] = recorder.Percentile(0.5) * 1000.0;
        state.counters["p99_ms"] = recorder.Percentile(0.99) * 1000.0;
        state.counters["player_p50_ms"] = quantile(playerTurn, 0.5);
        state.counters["player_p99_ms"] = quantile(playerTurn, 0.99);
        state.counters["effects_p99_ms"] = quantile(effects, 0.99);
    }
    std::error_code ignored;
    fs::remove_all(data, ignored);
}

// A new process of the game, headless, to its first presented frame: the wall time of `dicegame --frames 1`
// up to its exit, which also counts the teardown, so the first frame comes sooner than this.
void BM_ProcessToFirstFrame(benchmark::State& state) {
    const std::string executable = BenchPaths::Executable();
    if (!fs::exists(executable)) {
        state.SkipWithError("the game's executable is missing");
        return;
    }
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        const fs::path data = TempData("ingamebench");
        const std::string command =
            executable + " --headless --renderer null --frames 1 --log-level error --data-dir " + data.string();
        const auto start = std::chrono::steady_clock::now();
        const int code = std::system(command.c_str());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
        if (code != 0) state.SkipWithError("the game did not exit cleanly");
        std::error_code ignored;
        fs::remove_all(data, ignored);
    }
    state.counters["process_ms"] = total / runs * 1000.0;
}

BENCHMARK(BM_InGameTurnFrame)->ArgName("null")->Arg(0)->Iterations(1200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InGameTurnFrame)->ArgName("null")->Arg(1)->Iterations(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessToFirstFrame)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
