// Frame time of the real main menu with its shop page open: the whole game is started headless at 540x960 on
// a returning player's data folder, the shop tab is tapped through the UI automation helper, and frames are
// measured with the page at rest and with its list being dragged up and down (every frame a new scroll
// position, so the list's layout, culling and redraw run each frame). Reports p50 and p99 of the frame's
// work time for the software and the null renderer.

#include "BenchGame.h"
#include "app/GameComposition.h"
#include "core/composition/ProjectScope.h"
#include "core/states/GameStateMachineController.h"
#include "core/states/InGameState.h"
#include "core/states/MainMenuState.h"
#include "engine/render/FrameTimeRecorder.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIAutomation.h"
#include "localization/LocalizationManager.h"
#include "save/records/IMOXPlayerDataData.h"
#include "save/service/ISaveSystemService.h"
#include "ui/system/IUISystem.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <thread>

namespace {

using namespace Engine;
using namespace ZAV::Runtime::Core;
namespace fs = std::filesystem;
using namespace BenchGame;

// Args: renderer (0 software, 1 null), scrolling (0 the page at rest, 1 its list dragged every frame).
void BM_MenuShopFrame(benchmark::State& state) {
    const RendererKind kind = state.range(0) == 0 ? RendererKind::Software : RendererKind::Null;
    const bool scrolling = state.range(1) != 0;
    const fs::path data = TempData("menubench");
    PrepareReturningPlayer(data);
    {
        Run run(Options(false, 540, kind, data));
        ScrollRect* list = ReachShop(run, state);
        if (list == nullptr) return;
        list->SetNormalizedPosition({0, 1});
        run.app.StepFrames(30);
        FrameTimeRecorder recorder(run.app);
        int frame = 0;
        for (auto _ : state) {
            if (scrolling)
                list->SetNormalizedPosition({0, 0.5f + 0.5f * std::sin(static_cast<float>(++frame) * 0.05f)});
            run.app.StepFrames(1);
        }
        state.counters["p50_ms"] = recorder.Percentile(0.5) * 1000.0;
        state.counters["p99_ms"] = recorder.Percentile(0.99) * 1000.0;
    }
    std::error_code ignored;
    fs::remove_all(data, ignored);
}

BENCHMARK(BM_MenuShopFrame)
    ->ArgNames({"null", "scrolling"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(1500)
    ->Unit(benchmark::kMillisecond);

}  // namespace
