// The real game run in a benchmark's own process: its composition on an application and engine runtime of
// the bench's choosing, stepped frame by frame, and the scripted player the flow tests use. Shared by the
// frame benches so that each measures its screen, not its own way of getting there.
#pragma once

#include "app/GameComposition.h"
#include "core/composition/ProjectScope.h"
#include "core/states/GameStateMachineController.h"
#include "core/states/InGameState.h"
#include "core/states/MainMenuState.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIAutomation.h"
#include "game_ui/MOXInGameScreen.h"
#include "game_ui/MOXTile.h"
#include "game_ui/tutorial/TutorialOverlay.h"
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
#include <string>
#include <thread>

namespace BenchGame {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A fresh data folder under the system's temporary folder; the bench removes it.
inline fs::path TempData(const std::string& prefix) {
    std::random_device rd;
    auto data = fs::temp_directory_path() / (prefix + "-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(data);
    return data;
}

// Portrait at `width`, the height in proportion (540 -> 960), on one seed so that runs roll alike.
inline Engine::ApplicationOptions Options(bool window, int width, Engine::RendererKind kind, const fs::path& data) {
    Engine::ApplicationOptions options;
    options.backend = window ? Engine::Backend::Window : Engine::Backend::Headless;
    options.renderer = kind;
    options.width = width;
    options.height = width * 16 / 9;
    options.dataFolder = data;
    options.seed = 77;
    return options;
}

struct Run {
    explicit Run(const Engine::ApplicationOptions& options) : app(options), runtime(app) {
        ZAV::Localization::LocalizationManager::Configure({app.AssetFolder(), &app.GetPreferences(), {}});
        game = std::make_unique<DiceGame::GameComposition>(app, runtime.Scenes());
    }
    ~Run() {
        game.reset();
        ZAV::Localization::LocalizationManager::Configure({});
    }
    Engine::Resolver& Root() { return game->Root()->GetResolver(); }
    const ZAV::Runtime::Core::IState* State() {
        return Root().Resolve<ZAV::Runtime::Core::GameStateMachineController>()->Machine()->CurrentState();
    }
    ZAV::Runtime::Core::InGameState* Match() {
        return dynamic_cast<ZAV::Runtime::Core::InGameState*>(const_cast<ZAV::Runtime::Core::IState*>(State()));
    }
    // One frame, paced in a window as its loop paces it.
    void Frame() {
        const auto start = Clock::now();
        app.StepFrames(1);
        if (!app.IsHeadless()) std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
    }
    // Frames until `done`, within `wallSeconds`; headless frames leave the loader's threads a moment each.
    bool StepUntil(const std::function<bool()>& done, double wallSeconds) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!done()) {
            if (Clock::now() > deadline) return false;
            Frame();
            if (app.IsHeadless()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    bool Tappable(const char* name) {
        auto* object = runtime.Automation().Find(name);
        if (!object || !runtime.Automation().IsTappable(*object)) return false;
        auto* button = object->GetComponent<Engine::Button>();
        return !button || button->IsInteractable();
    }
    // The same player as the flow tests: roll, the first tile the table accepts, score at a bust.
    bool TapNextMove() {
        using namespace ZAV::Runtime::Core;
        auto& ui = runtime.Automation();
        if (Tappable("RollButton")) return ui.Tap("RollButton");
        auto* state = Match();
        const auto* model = state ? state->GameModel() : nullptr;
        if (model && model->Phase == ETurnPhase::WaitingForTileSelection) {
            auto* object = ui.Find("InGameScreen");
            auto* screen = object ? object->GetComponent<MOXInGameScreen>() : nullptr;
            if (!screen) return false;
            const auto& tiles = screen->PlayerTiles();
            for (size_t i = 0; i < tiles.size(); ++i) {
                auto* tile = tiles[i].Get();
                if (tile && tile->IsOpen() && state->CanHandleTileToggle(static_cast<int32_t>(i)) &&
                    ui.IsTappable(tile->GetGameObject())) {
                    return ui.Tap(tile->GetGameObject());
                }
            }
            return false;
        }
        return Tappable("ScoreButton") && ui.Tap("ScoreButton");
    }
    // The coach's step: on its lit part when it waits for one, else anywhere on its dim.
    bool TapCoach() {
        auto& ui = runtime.Automation();
        auto* object = ui.Find("TutorialOverlay");
        auto* overlay = object ? object->GetComponent<ZAV::Runtime::Core::TutorialOverlay>() : nullptr;
        if (!overlay || !overlay->IsVisible() || overlay->ShownStep() == 0) return false;
        for (const char* part : {"Coach/Content/HighlightButton1", "Coach/Content/Background"}) {
            auto* target = ui.Find(std::string("TutorialOverlay/") + part);
            if (target && ui.IsTappable(*target)) return ui.Tap(*target);
        }
        return false;
    }

    Engine::Application app;
    Engine::EngineRuntime runtime;
    std::unique_ptr<DiceGame::GameComposition> game;
};

// The folder of a player who has seen the tutorial, so that the next start opens the main menu.
inline void PrepareReturningPlayer(const fs::path& data) {
    Run first(Options(false, 540, Engine::RendererKind::Null, data));
    first.StepUntil([&] { return first.Match() != nullptr; }, 30.0);
    first.Root().Resolve<ZAV::SaveSystem::IMOXPlayerDataData>()->SetTutorialSeen(true);
    auto saving = first.Root().Resolve<ZAV::SaveSystem::ISaveSystemService>()->SaveAllData(false);
    first.StepUntil([&] { return saving.IsCompleted(); }, 30.0);
}

// A returning player's main menu, its shop tab tapped and its list dragged through every position it draws
// at (the page's slide-in, the store's prices, every raster size); null, with the reason set, when the run
// did not get there.
inline Engine::ScrollRect* ReachShop(Run& run, benchmark::State& state) {
    auto& ui = run.runtime.Automation();
    auto uiSystem = run.Root().Resolve<ZAV::Runtime::Services::IUISystem>();
    const bool home = run.StepUntil(
        [&] {
            auto* card = ui.Find("TopBar/PlayerCard");
            return dynamic_cast<const ZAV::Runtime::Core::MainMenuState*>(run.State()) != nullptr &&
                   uiSystem->CurrentScreenId() == std::string("main-menu") && card && ui.IsTappable(*card);
        },
        60.0);
    auto* tab = ui.Find("TabButton_2_Shop");
    if (!home || tab == nullptr || !ui.Tap(*tab)) {
        state.SkipWithError("the main menu's shop tab could not be tapped");
        return nullptr;
    }
    auto* viewport = ui.Find("ShopPage/Viewport");
    Engine::ScrollRect* list = viewport ? viewport->GetComponent<Engine::ScrollRect>() : nullptr;
    if (list == nullptr) {
        state.SkipWithError("the shop page did not open");
        return nullptr;
    }
    for (int i = 0; i < 240; ++i) {
        list->SetNormalizedPosition({0, 0.5f + 0.5f * std::sin(static_cast<float>(i) * 0.05f)});
        run.Frame();
        if (run.app.IsHeadless()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return list;
}

}  // namespace BenchGame
