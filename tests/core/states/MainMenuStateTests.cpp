/*
 * Drives MainMenuState by hand, without a state machine, and checks what it does when entered,
 * left and asked to start a match. The fixture gives the state shared fakes, so a test steers a
 * fake and reads the outcome from the same object. The screen's show and the scene transition can
 * each be held on a TaskCompletionSource, which lets a test act while the state is halfway through
 * its work. The assertions follow TrySetResult with no wait, so they rely on the held work
 * resuming inside that call.
 */
#include "core/menus/IMainMenuScreen.h"
#include "core/services/GameStartContext.h"
#include "core/states/MainMenuState.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/Log.h"
#include "support/FakeMatchServices.h"
#include "support/FakeUISystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ZAV::Runtime::Core::EGameMode;
using ZAV::Runtime::Core::GameStartContext;
using ZAV::Runtime::Core::MainMenuState;
using ZAV::Runtime::Services::ESceneId;

// The real screen raises Play only while shown; a show can be held open to catch work that overlaps it.
class FakeMainMenuScreen : public TestSupport::FakeUIElement, public ZAV::Runtime::Core::IMainMenuScreen {
public:
    Engine::Event<>& PlayRequested() override { return _play; }
    Engine::Task<> ShowAsync(bool playAnimation = false) override {
        // The wait comes before the base show, so while the gate is unset the caller's await on
        // the show stays outstanding.
        if (gate) co_await gate->Task();
        co_await FakeUIElement::ShowAsync(playAnimation);
    }
    void PressPlay() { _play.Invoke(); }

    // Empty by default, so shows run straight through. ShowAsync looks at it as it starts, so a
    // test must emplace it before OnEnter.
    std::optional<Engine::TaskCompletionSource<>> gate;

private:
    Engine::Event<> _play;
};

// Transitions that can be held open or made to fail, as a real one failing to load its scene.
class ScriptedTransitions : public TestSupport::FakeSceneTransitions {
public:
    Engine::Task<> TransitionToAsync(ESceneId sceneId, Engine::CancellationToken token) override {
        // The base call comes first so that the request is recorded even when it is then held or
        // fails; the tests count attempts, not successes.
        co_await FakeSceneTransitions::TransitionToAsync(sceneId, token);
        if (pending) co_await pending->Task();
        if (fail) throw std::runtime_error("scene load failed");
    }
    std::optional<Engine::TaskCompletionSource<>> pending;
    bool fail = false;
};

class MainMenuStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui->Register("main-menu", screen, TestSupport::FakeUISystem::Kind::Screen);
        state.OnInitialize();
    }

    std::shared_ptr<TestSupport::FakeUISystem> ui = std::make_shared<TestSupport::FakeUISystem>();
    std::shared_ptr<FakeMainMenuScreen> screen = std::make_shared<FakeMainMenuScreen>();
    std::shared_ptr<ScriptedTransitions> transitions = std::make_shared<ScriptedTransitions>();
    std::shared_ptr<GameStartContext> context = std::make_shared<GameStartContext>();
    Engine::LogCapture log;
    // Declared last because it is built from the members above, which must already exist; it is
    // also destroyed before them.
    MainMenuState state{ui, transitions, context};
};

TEST_F(MainMenuStateTest, EntryShowsTheMenuAndStartsTheMatchPreloadBeforeTheShowEnds) {
    screen->gate.emplace();
    state.OnEnter();
    // The preload is recorded while the show is still held, which proves that it does not wait for
    // the show.
    EXPECT_EQ(transitions->preloads, std::vector<ESceneId>{ESceneId::IN_GAME});
    EXPECT_FALSE(state.IsListeningToScreen());

    screen->gate->TrySetResult();
    EXPECT_TRUE(state.IsListeningToScreen());
    EXPECT_EQ(ui->calls, std::vector<std::string>{"show main-menu"});
    for (const char* line :
         {"[FSM] Initialize Main Menu", "[FSM] Enter Main Menu", "[MainMenuState] Showing Main Menu Screen",
          "[MainMenuState] Showing Main Menu Screen 2", "[MainMenuState] Showing Main Menu Screen 3"}) {
        EXPECT_TRUE(log.Contains(Engine::LogKind::Log, line)) << line;
    }
}

TEST_F(MainMenuStateTest, OnePlayPerEntryAndPlayWorksAgainAfterReentering) {
    transitions->pending.emplace();
    context->SetLevel(3);
    state.OnEnter();
    screen->PressPlay();
    // Lands while the first transition is still pending, and the single recorded transition shows
    // that it was ignored.
    screen->PressPlay();
    EXPECT_EQ(transitions->transitions, std::vector<ESceneId>{ESceneId::IN_GAME});
    EXPECT_TRUE(state.IsTransitioning());
    EXPECT_EQ(context->Mode(), EGameMode::Infinite);

    transitions->pending->TrySetResult();
    EXPECT_FALSE(state.IsTransitioning());
    state.OnExit();
    transitions->pending.reset();
    state.OnEnter();
    screen->PressPlay();
    EXPECT_EQ(transitions->transitions.size(), 2u);
}

TEST_F(MainMenuStateTest, AStateLeftBeforeItsScreenShowedDoesNotListenToIt) {
    screen->gate.emplace();
    state.OnEnter();
    // The exit falls between the start of the show and its end. When the gate opens, the resumed
    // entry must stop without subscribing, or a press would start a match from a state already
    // left.
    state.OnExit();
    screen->gate->TrySetResult();
    screen->PressPlay();
    EXPECT_FALSE(state.IsListeningToScreen());
    EXPECT_TRUE(transitions->transitions.empty());
    EXPECT_FALSE(log.Contains(Engine::LogKind::Log, "[MainMenuState] Showing Main Menu Screen 2"));
}

TEST_F(MainMenuStateTest, AFailedTransitionIsLoggedAndClearsTheFlagSoPlayWorksAgain) {
    transitions->fail = true;
    state.OnEnter();
    // The exception must not escape through the press: it ends up in the log, and the flag drops
    // so that a later entry can try again.
    screen->PressPlay();
    EXPECT_FALSE(state.IsTransitioning());
    EXPECT_TRUE(log.ContainsSubstring(Engine::LogKind::Error, "scene load failed"));

    transitions->fail = false;
    state.OnExit();
    state.OnEnter();
    screen->PressPlay();
    EXPECT_EQ(transitions->transitions.size(), 2u);
}

TEST(MainMenuStateWithout, AScreenOrATransitionServiceLogsAndStaysEntered) {
    Engine::LogCapture log;
    auto ui = std::make_shared<TestSupport::FakeUISystem>();
    MainMenuState noScreen{ui, nullptr, nullptr};
    noScreen.OnEnter();
    EXPECT_TRUE(
        log.Contains(Engine::LogKind::Warning, "[MainMenuState] Failed to spawn MainMenuScreen via UI system."));

    auto screen = std::make_shared<FakeMainMenuScreen>();
    ui->Register("main-menu", screen, TestSupport::FakeUISystem::Kind::Screen);
    // The screen is registered by now, so this entry gets as far as listening, and the missing
    // service shows only when Play is pressed.
    MainMenuState noTransitions{ui, nullptr, nullptr};
    noTransitions.OnEnter();
    screen->PressPlay();
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error,
                             "[MainMenuState] SceneTransitionService is not available; cannot start game."));
    EXPECT_FALSE(noTransitions.IsTransitioning());
}

}  // namespace
