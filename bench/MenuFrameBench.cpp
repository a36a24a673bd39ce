// Frame time of the real main menu with its shop page open: the whole game is started headless at 540x960 on
// a returning player's data folder, the shop tab is tapped through the UI automation helper, and frames are
// measured with the page at rest and with its list being dragged up and down (every frame a new scroll
// position, so the list's layout, culling and redraw run each frame). Reports p50 and p99 of the frame's
// work time for the software and the null renderer.

#include "app/GameComposition.h"
#include "core/composition/ProjectScope.h"
#include "core/states/GameStateMachineController.h"
#include "core/states/InGameState.h"
#include "core/states/MainMenuState.h"
#include "engine/core/Application.h"
#include "engine/render/FrameTimeRecorder.h"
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

fs::path TempData() {
    std::random_device rd;
    auto data = fs::temp_directory_path() / ("menubench-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(data);
    return data;
}

ApplicationOptions Headless(RendererKind kind, const fs::path& data) {
    ApplicationOptions options;
    options.backend = Backend::Headless;
    options.renderer = kind;
    options.width = 540;
    options.height = 960;
    options.dataFolder = data;
    options.seed = 77;
    return options;
}

struct Run {
    Run(RendererKind kind, const fs::path& data) : app(Headless(kind, data)), runtime(app) {
        ZAV::Localization::LocalizationManager::Configure({app.AssetFolder(), &app.GetPreferences(), {}});
        game = std::make_unique<DiceGame::GameComposition>(app, runtime.Scenes());
    }
    ~Run() {
        game.reset();
        ZAV::Localization::LocalizationManager::Configure({});
    }
    Resolver& Root() { return game->Root()->GetResolver(); }
    const IState* State() { return Root().Resolve<GameStateMachineController>()->Machine()->CurrentState(); }
    bool StepUntil(const std::function<bool()>& done, double wallSeconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            app.StepFrames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }

    Application app;
    EngineRuntime runtime;
    std::unique_ptr<DiceGame::GameComposition> game;
};

void PrepareReturningPlayer(const fs::path& data) {
    Run first(RendererKind::Null, data);
    first.StepUntil([&] { return dynamic_cast<const InGameState*>(first.State()) != nullptr; }, 30.0);
    first.Root().Resolve<ZAV::SaveSystem::IMOXPlayerDataData>()->SetTutorialSeen(true);
    auto saving = first.Root().Resolve<ZAV::SaveSystem::ISaveSystemService>()->SaveAllData(false);
    first.StepUntil([&] { return saving.IsCompleted(); }, 30.0);
}

// Args: renderer (0 software, 1 null), scrolling (0 the page at rest, 1 its list dragged every frame).
void BM_MenuShopFrame(benchmark::State& state) {
    const RendererKind kind = state.range(0) == 0 ? RendererKind::Software : RendererKind::Null;
    const bool scrolling = state.range(1) != 0;
    const fs::path data = TempData();
    PrepareReturningPlayer(data);
    {
        Run run(kind, data);
        auto& ui = run.runtime.Automation();
        auto uiSystem = run.Root().Resolve<ZAV::Runtime::Services::IUISystem>();
        const bool home = run.StepUntil(
            [&] {
                auto* card = ui.Find("TopBar/PlayerCard");
                return dynamic_cast<const MainMenuState*>(run.State()) != nullptr &&
                       uiSystem->CurrentScreenId() == std::string("main-menu") && card && ui.IsTappable(*card);
            },
            60.0);
        auto* tab = ui.Find("TabButton_2_Shop");
        if (!home || tab == nullptr || !ui.Tap(*tab)) {
            state.SkipWithError("the main menu's shop tab could not be tapped");
            return;
        }
        auto* viewport = ui.Find("ShopPage/Viewport");
        ScrollRect* list = viewport ? viewport->GetComponent<ScrollRect>() : nullptr;
        if (list == nullptr) {
            state.SkipWithError("the shop page did not open");
            return;
        }
        // The page's slide-in, the store's prices and every raster size the list draws at, before timing.
        for (int i = 0; i < 240; ++i) {
            list->SetNormalizedPosition({0, 0.5f + 0.5f * std::sin(static_cast<float>(i) * 0.05f)});
            run.app.StepFrames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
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
