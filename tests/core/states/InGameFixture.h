#pragma once
// A match table on the manual clock: the In-Game and End Game states in a state machine, over fake UI,
// scene and analytics services and real save records.

#include "core/states/BaseState.h"
#include "core/states/EndGameState.h"
#include "core/states/InGameState.h"
#include "core/states/StateMachine.h"
#include "engine/async/Task.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "events/EventBus.h"
#include "save/records/MOXInGameStateData.h"
#include "save/records/MOXPlayerDataData.h"
#include "save/records/SessionDataData.h"
#include "support/FakeInGameScreen.h"
#include "support/FakeMatchOverlays.h"
#include "support/FakeMatchServices.h"
#include "support/FakeNavigator.h"
#include "support/FakeUISystem.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace InGameTesting {

using namespace ZAV::Runtime::Core;
using TestSupport::FakeInGameScreen;
using ETurnPhase = ZAV::Runtime::Core::ETurnPhase;
using Kind = TestSupport::FakeUISystem::Kind;

// Somewhere to go when a test leaves the match.
class ElsewhereState : public BaseState {};

// The dice whose sum is `total`, as a test rolls them.
inline std::pair<int32_t, int32_t> DiceFor(int32_t total) {
    const int32_t first = std::min(6, total - 1);
    return {first, total - first};
}

class InGameFixture : public ::testing::Test {
public:
    void SetUp() override {
        app = std::make_unique<TestSupport::TestApp>();
        previousHandler =
            Engine::SetUnobservedFailureHandler([this](std::exception_ptr error) { unobserved.push_back(error); });
        app->StepFrames(1);

        navigator->current = TestSupport::FakeNavigator::ESceneId::IN_GAME;
        player->IsLoaded = true;
        player->SetTutorialSeen(true);
        player->SetPlayerName(std::string("Robin"));
        player->SetAvatarIndex(3);
        session->IsLoaded = true;
        record->IsLoaded = true;

        ui->Register("in-game", screen, Kind::Screen);
        ui->Register("matchmake", matchmake);
        ui->Register("tutorial-overlay", tutorial);
        ui->Register("quit", quit, Kind::Popup);
        ui->Register("end-game", endOverlay);
    }

    void TearDown() override {
        app.reset();
        Engine::SetUnobservedFailureHandler(std::move(previousHandler));
        EXPECT_TRUE(unobserved.empty()) << "a routine failed with nobody waiting";
    }

    // Builds the states (after a test has set up the records) and enters the In-Game state.
    void Enter() {
        if (!inGame) {
            inGame = std::make_shared<InGameState>(analytics, bus, ui, navigator, transitions, repository, pause,
                                                   player, session, record);
            inGame->SetRandomFactory([this] { return std::make_unique<Engine::Random>(seed++); });
            phaseSubscription = inGame->PhaseEntered().Subscribe([this](ETurnPhase phase) { phases.push_back(phase); });
            endGame = std::make_shared<EndGameState>(ui);
            fsm = std::make_unique<StateMachine>("InGameState",
                                                 std::vector<std::shared_ptr<IState>>{inGame, endGame, elsewhere});
            fsm->Start();
        } else {
            fsm->ChangeState<InGameState>();
        }
    }

    // Enters and plays matchmaking through to the first turn, with the table taking taps.
    void StartMatch(int32_t firstPlayer = 0) {
        matchmake->firstPlayerWithoutForce = firstPlayer;
        Enter();
        ASSERT_TRUE(StepUntil(
            [&] {
                return (PhaseIs(ETurnPhase::WaitingForRoll) || PhaseIs(ETurnPhase::AIThinking)) && !screen->inputHeld;
            },
            10.0));
    }

    void Leave() { fsm->ChangeState<ElsewhereState>(); }

    // Steps frames until `done` holds, for at most `seconds` of game time.
    bool StepUntil(const std::function<bool()>& done, double seconds) {
        const int frames = static_cast<int>(seconds * 60.0) + 1;
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            app->StepFrames(1);
        }
        return done();
    }
    void Step(double seconds) { app->StepSeconds(seconds); }
    double Now() const { return app->GetTime().GameTime(); }

    const MOXGameModel& Model() const { return *inGame->GameModel(); }
    bool PhaseIs(ETurnPhase phase) const { return inGame && inGame->GameModel() && Model().Phase == phase; }

    // Rolls the dice as the player and waits for the roll to land.
    void Roll(std::pair<int32_t, int32_t> dice) {
        screen->scriptedDice.push_back(dice);
        screen->PressRoll();
        ASSERT_TRUE(StepUntil([&] { return !PhaseIs(ETurnPhase::Rolling); }, 3.0));
    }

    // The player rolls each total and shuts the tile of that value, then busts on a double six and scores.
    void PlayerTurnShutting(const std::vector<int32_t>& values) {
        for (int32_t value : values) {
            Roll(DiceFor(value));
            ASSERT_TRUE(PhaseIs(ETurnPhase::WaitingForTileSelection));
            ASSERT_TRUE(screen->TapTile(value - 1));
            ASSERT_TRUE(PhaseIs(ETurnPhase::WaitingForRoll));
        }
        Roll({6, 6});
        ASSERT_TRUE(StepUntil([&] { return PhaseIs(ETurnPhase::WaitingForBustedDecision); }, 3.0));
        screen->PressScore();
    }

    // Queues the computer's rolls: each total, then a roll that busts it.
    void QueueComputerRolls(const std::vector<int32_t>& values, std::pair<int32_t, int32_t> bust = {6, 6}) {
        for (int32_t value : values) screen->scriptedDice.push_back(DiceFor(value));
        screen->scriptedDice.push_back(bust);
    }

    // Phases entered so far, as the In-Game state reports them.
    int PhaseEntries() const { return static_cast<int>(phases.size()); }

    Engine::LogCapture log;
    std::vector<std::exception_ptr> unobserved;
    Engine::UnobservedFailureHandler previousHandler;
    uint64_t seed = 7;

    std::shared_ptr<EventBus> bus = std::make_shared<EventBus>();
    std::shared_ptr<TestSupport::FakeUISystem> ui = std::make_shared<TestSupport::FakeUISystem>();
    std::shared_ptr<FakeInGameScreen> screen = std::make_shared<FakeInGameScreen>(bus);
    std::shared_ptr<TestSupport::FakeMatchmakeOverlay> matchmake =
        std::make_shared<TestSupport::FakeMatchmakeOverlay>();
    std::shared_ptr<ZAV::SaveSystem::MOXPlayerDataData> player = std::make_shared<ZAV::SaveSystem::MOXPlayerDataData>();
    std::shared_ptr<ZAV::SaveSystem::SessionDataData> session = std::make_shared<ZAV::SaveSystem::SessionDataData>();
    std::shared_ptr<ZAV::SaveSystem::MOXInGameStateData> record =
        std::make_shared<ZAV::SaveSystem::MOXInGameStateData>();
    std::shared_ptr<TestSupport::FakeTutorialOverlay> tutorial =
        std::make_shared<TestSupport::FakeTutorialOverlay>(bus, player);
    std::shared_ptr<TestSupport::FakeQuitPopup> quit = std::make_shared<TestSupport::FakeQuitPopup>();
    std::shared_ptr<TestSupport::FakeUIElement> endOverlay = std::make_shared<TestSupport::FakeUIElement>();
    std::shared_ptr<TestSupport::FakeAnalytics> analytics = std::make_shared<TestSupport::FakeAnalytics>();
    std::shared_ptr<TestSupport::FakeNavigator> navigator = std::make_shared<TestSupport::FakeNavigator>();
    std::shared_ptr<TestSupport::FakeSceneTransitions> transitions =
        std::make_shared<TestSupport::FakeSceneTransitions>();
    std::shared_ptr<TestSupport::FakeRepository> repository = std::make_shared<TestSupport::FakeRepository>(record);
    std::shared_ptr<TestSupport::FakePauseHandler> pause = std::make_shared<TestSupport::FakePauseHandler>(repository);

    std::shared_ptr<InGameState> inGame;
    std::vector<ETurnPhase> phases;
    Engine::Subscription phaseSubscription;
    std::shared_ptr<EndGameState> endGame;
    std::shared_ptr<ElsewhereState> elsewhere = std::make_shared<ElsewhereState>();
    std::unique_ptr<StateMachine> fsm;

    // Last: goes first, so that no routine resumes while the states and fakes are being destroyed.
    std::unique_ptr<TestSupport::TestApp> app;
};

}  // namespace InGameTesting
