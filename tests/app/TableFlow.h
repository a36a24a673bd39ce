#pragma once
// One run of the whole game on a data folder, as a process would run it (localization on the app's
// preferences, the game's composition, the loading scene first), stepped on the manual clock and bounded in
// wall time, with a player who taps the table through the UI automation helper.

#include "app/GameComposition.h"
#include "config/ProgressionConfigSO.h"
#include "core/composition/ProjectScope.h"
#include "core/match/MOXGameModel.h"
#include "core/services/IBalanceService.h"
#include "core/states/EndGameState.h"
#include "core/states/GameStateMachineController.h"
#include "core/states/InGameState.h"
#include "core/states/MainMenuState.h"
#include "core/table/IMOXInGameScreen.h"
#include "engine/device/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIAutomation.h"
#include "game_ui/MOXInGameScreen.h"
#include "game_ui/MOXTile.h"
#include "game_ui/tutorial/Tutorial.h"
#include "game_ui/tutorial/TutorialOverlay.h"
#include "localization/LocalizationManager.h"
#include "save/service/ISaveSystemService.h"
#include "scenes/ESceneId.h"
#include "scenes/ISceneTransitionService.h"
#include "support/SceneHost.h"
#include "support/TestApp.h"
#include "ui/elements/BaseElement.h"
#include "ui/system/IUISystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <tuple>

namespace TableFlow {

using namespace ZAV::Runtime::Core;

inline Engine::ApplicationOptions Options(const std::filesystem::path& folder, Engine::RendererKind renderer, int width,
                                          int height) {
    Engine::ApplicationOptions options = TestSupport::HeadlessOptions(folder, renderer);
    options.width = width;
    options.height = height;
    return options;
}

class GameRun {
public:
    // `language`: a stored language choice, as the settings would have left it.
    explicit GameRun(const std::filesystem::path& folder, Engine::RendererKind renderer = Engine::RendererKind::Null,
                     int width = 540, int height = 960, const std::string& language = "")
        : _host(Options(folder, renderer, width, height)) {
        if (!language.empty()) {
            _host.App().GetPreferences().SetString(ZAV::Localization::LocalizationManager::PREFERENCE_KEY, language);
        }
        ZAV::Localization::LocalizationManager::Configure(
            {_host.App().AssetFolder(), &_host.App().GetPreferences(), {}});
        _game = std::make_unique<DiceGame::GameComposition>(_host.App(), _host.Scenes());
    }
    ~GameRun() {
        _game.reset();
        ZAV::Localization::LocalizationManager::Configure({});
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    Engine::Application& App() { return _host.App(); }
    Engine::UIAutomation& Ui() { return _host.Runtime().Automation(); }
    Engine::CanvasSystem& Canvases() { return _host.Runtime().Canvases(); }
    Engine::SceneManager& Scenes() { return _host.Scenes(); }
    Engine::Resolver& Root() { return _game->Root()->GetResolver(); }
    const IState* State() { return Root().Resolve<GameStateMachineController>()->Machine()->CurrentState(); }
    template <typename T>
    T* StateAs() {
        return dynamic_cast<T*>(const_cast<IState*>(State()));
    }
    InGameState* Match() { return StateAs<InGameState>(); }
    const MOXGameModel* Model() {
        auto* state = Match();
        return state ? state->GameModel() : nullptr;
    }
    MOXInGameScreen* Screen() {
        auto* object = Ui().Find("InGameScreen");
        return object ? object->GetComponent<MOXInGameScreen>() : nullptr;
    }

    // One frame; the save load and the asset loads run on worker threads, so a little real time passes too.
    void Step() {
        _host.Step();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    // Frames until the condition holds or `wallSeconds` of real time have passed.
    bool StepUntil(const std::function<bool()>& condition, double wallSeconds = 30.0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Step();
        }
        return true;
    }
    void StepGameSeconds(double seconds) {
        const double until = App().GetTime().GameTime() + seconds;
        StepUntil([&] { return App().GetTime().GameTime() >= until; });
    }
    bool InPhase(ETurnPhase phase) {
        const auto* model = Model();
        return model && model->Phase == phase;
    }
    bool Tappable(const std::string& name) {
        auto* object = Ui().Find(name);
        if (!object || !Ui().IsTappable(*object)) return false;
        auto* button = object->GetComponent<Engine::Button>();
        return !button || button->IsInteractable();
    }

    // One move of a player who always commits at a bust: rolls, shuts the first tile the table accepts,
    // scores. False when there was nothing to tap this frame.
    bool TapNextMove() {
        if (Tappable("RollButton")) return Ui().Tap("RollButton");
        if (InPhase(ETurnPhase::WaitingForTileSelection)) {
            auto* screen = Screen();
            auto* state = Match();
            if (!screen || !state) return false;
            const auto& tiles = screen->PlayerTiles();
            for (size_t i = 0; i < tiles.size(); ++i) {
                auto* tile = tiles[i].Get();
                if (tile && tile->IsOpen() && state->CanHandleTileToggle(static_cast<int32_t>(i)) &&
                    Ui().IsTappable(tile->GetGameObject()) &&
                    tile->GetGameObject().GetComponent<Engine::Button>()->IsInteractable()) {
                    return Ui().Tap(tile->GetGameObject());
                }
            }
            return false;
        }
        if (Tappable("ScoreButton")) return Ui().Tap("ScoreButton");
        return false;
    }

    // The coach's shown step, or 0 when no step is up.
    int CoachStep() {
        auto* object = Ui().Find("TutorialOverlay");
        auto* overlay = object ? object->GetComponent<TutorialOverlay>() : nullptr;
        return overlay && overlay->IsVisible() ? overlay->ShownStep() : 0;
    }
    // The shown step has popped in and waits for its tap.
    bool CoachReady() {
        auto* object = Ui().Find("TutorialOverlay/Coach");
        auto* coach = object ? object->GetComponent<ZAV::Runtime::Services::Tutorial::Tutorial>() : nullptr;
        return CoachStep() != 0 && coach && coach->AcceptsTaps();
    }
    // Where the shown step takes its tap: its lit part when it waits for one, else anywhere on its dim.
    Engine::GameObject* CoachTapTarget() {
        for (const char* part : {"Coach/Content/HighlightButton1", "Coach/Content/Background"}) {
            auto* object = Ui().Find(std::string("TutorialOverlay/") + part);
            if (object && Ui().IsTappable(*object)) return object;
        }
        return nullptr;
    }
    // A tap on the shown step. False when no step is up or it does not take a tap yet (it still pops in).
    bool TapCoach() {
        if (!CoachReady()) return false;
        auto* target = CoachTapTarget();
        return target && Ui().Tap(*target);
    }
    std::string CoachText() { return Ui().ReadText("TutorialOverlay/Coach/Content/Popup/Explanation"); }
    // Whether the UI element on the object of that name is shown.
    bool Shown(const std::string& name) {
        auto* object = Ui().Find(name);
        auto* element = object ? object->GetComponent<ZAV::Runtime::Services::BaseElement>() : nullptr;
        return element && element->IsVisible();
    }
    // The device's Back, then a moment for what it opens or closes.
    void PressBack() {
        Ui().PressBack();
        StepGameSeconds(0.5);
    }

    // Taps the coach and the table, one tap at a time and a little apart as a person reads and then taps,
    // until the match has ended. `wallSeconds` bounds it.
    bool PlayToTheEnd(double wallSeconds = 120.0) {
        double nextTap = 0;
        return StepUntil(
            [&] {
                if (StateAs<EndGameState>() != nullptr) return true;
                if (App().GetTime().GameTime() < nextTap) return false;
                if (TapCoach() || TapNextMove()) nextTap = App().GetTime().GameTime() + 0.4;
                return false;
            },
            wallSeconds);
    }

    // The main menu up, its home page shown and its player card ready for taps.
    bool ReachMainMenu() {
        auto ui = Root().Resolve<ZAV::Runtime::Services::IUISystem>();
        return StepUntil([&] {
            auto* card = Ui().Find("TopBar/PlayerCard");
            return StateAs<MainMenuState>() != nullptr && ui->CurrentScreenId() == std::string("main-menu") && card &&
                   Ui().IsTappable(*card);
        });
    }
    int64_t Gold() { return Root().Resolve<ZAV::Runtime::Services::IBalanceService>()->GetBalance(); }
    // Waits for `object` to take taps (it may still be popping in), then taps it.
    bool TapWhenTappable(Engine::GameObject* object, double wallSeconds = 10.0) {
        if (object == nullptr || !StepUntil([&] { return Ui().IsTappable(*object); }, wallSeconds)) return false;
        const bool tapped = Ui().Tap(*object);
        Step();
        return tapped;
    }
    bool TapWhenTappable(const std::string& path, double wallSeconds = 10.0) {
        Engine::GameObject* object = nullptr;
        if (!StepUntil([&] { return (object = Ui().Find(path)) != nullptr; }, wallSeconds)) return false;
        return TapWhenTappable(object, wallSeconds);
    }
    // Scrolls a page's list (0 top .. 1 bottom, as the scroll rect counts) so its cells there take taps.
    bool ScrollTo(const std::string& page, float position) {
        auto* viewport = Ui().Find(page + "/Viewport");
        if (viewport == nullptr) return false;
        viewport->GetComponent<Engine::ScrollRect>()->SetNormalizedPosition({0, position});
        StepGameSeconds(0.1);
        return true;
    }

    // What the main menu's Play starts: the move to the in-game scene.
    void TransitionToTheTable() {
        Root()
            .Resolve<ZAV::Runtime::Services::ISceneTransitionService>()
            ->TransitionToAsync(ZAV::Runtime::Services::ESceneId::IN_GAME)
            .Forget();
    }

    // Sets the tutorial seen and writes the saves, so that the next run of this folder is a returning one.
    void MarkTutorialSeenAndSave() {
        Root().Resolve<ZAV::SaveSystem::IMOXPlayerDataData>()->SetTutorialSeen(true);
        SaveNow();
    }
    bool SaveNow() {
        auto saving = Root().Resolve<ZAV::SaveSystem::ISaveSystemService>()->SaveAllData(false);
        StepUntil([&] { return saving.IsCompleted(); });
        return saving.IsCompleted() && saving.GetResult();
    }

private:
    TestSupport::SceneHost _host;
    std::unique_ptr<DiceGame::GameComposition> _game;
};

// A folder whose tutorial has been seen: its runs start at the main menu. `beforeSaving` may change the
// first run's records before they are written.
inline void PrepareReturningPlayer(const std::filesystem::path& folder,
                                   const std::function<void(GameRun&)>& beforeSaving = {}) {
    GameRun first(folder);
    ASSERT_TRUE(first.StepUntil([&] { return first.Match() != nullptr; }));
    if (beforeSaving) beforeSaving(first);
    first.MarkTutorialSeenAndSave();
}

// The test name of a (language, window width) case, such as de_DE_540.
inline std::string LanguageAndWidthName(const testing::TestParamInfo<std::tuple<std::string, int>>& info) {
    std::string name = std::get<0>(info.param) + "_" + std::to_string(std::get<1>(info.param));
    for (char& c : name) {
        if (c == '-') c = '_';
    }
    return name;
}

struct Progress {
    int64_t gold = 0;
    int level = 1;
    int experience = 0;
};

// What a claim of `gold` and `xp` makes of the player's gold, level and experience.
inline Progress AfterClaim(Progress before, int64_t gold, int xp, const ProgressionConfigSO& progression) {
    Progress after{before.gold + gold, before.level, before.experience + xp};
    while (after.experience >= progression.GetXPRequiredForLevel(after.level) && after.level < progression.MaxLevel) {
        after.experience -= progression.GetXPRequiredForLevel(after.level++);
    }
    return after;
}

}  // namespace TableFlow
