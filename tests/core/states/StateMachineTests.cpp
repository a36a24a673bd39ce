/*
 * Checks the state machine at three levels: StateMachine with journalling states,
 * GameStateMachineController with the real states, and that controller built by the dependency
 * container. The journalling states write to one shared vector, so the order of exits, entries,
 * notifications and callbacks across states can be compared as a single list. Hooks on those
 * states let a test change state from inside an entry, and token registrations do the same from
 * inside a cancellation. The controller has to be initialized, then started, before it accepts a
 * change, and its tests read the outcome mainly from the captured log.
 */
#include "core/states/EndGameState.h"
#include "core/states/GameStateMachineController.h"
#include "core/states/InGameState.h"
#include "core/states/InitializeState.h"
#include "core/states/LoginState.h"
#include "core/states/MainMenuState.h"
#include "core/states/StateMachine.h"
#include "engine/core/Log.h"
#include "engine/di/ContainerBuilder.h"
#include "engine/di/Scope.h"
#include "events/EventBus.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace ZAV::Runtime::Core;
using Engine::LogCapture;
using Engine::LogKind;
using Engine::LogLine;

// Warnings and errors are left out, so a test that compares this exact sequence has to check those
// kinds separately.
std::vector<std::string> Infos(const LogCapture& log) {
    return log.Messages(LogKind::Log);
}

// A state that journals its calls and can run an action on entry or exit.
class JournalState : public BaseState {
public:
    // Only a reference is kept, so the journal must outlive the state. Sharing one vector is what
    // gives calls on different states a common order.
    explicit JournalState(std::vector<std::string>& journal) : _journal(journal) {}
    void OnInitialize() override { _journal.push_back("init " + Name()); }
    void OnEnter() override {
        // The base call creates this entry's token, so it must precede the hook: a hook that reads
        // StateCancellationToken then gets the new entry's token.
        BaseState::OnEnter();
        _journal.push_back("enter " + Name());
        if (onEnter) onEnter();
    }
    void OnExit() override {
        // The base call cancels the entry's token, and callbacks registered on it run inside that
        // call. Anything they journal therefore appears before this state's own exit line.
        BaseState::OnExit();
        _journal.push_back("exit " + Name());
        if (onExit) onExit();
    }
    virtual std::string Name() const = 0;

    // Optional: an empty function is skipped. It runs after the entry is journalled, so lines from
    // a change made in the hook come after it.
    std::function<void()> onEnter;
    std::function<void()> onExit;

private:
    std::vector<std::string>& _journal;
};

// The machine finds a state by its class name, as in "StateA"; the short Name() serves the journal
// alone.
class StateA : public JournalState {
public:
    using JournalState::JournalState;
    std::string Name() const override { return "A"; }
};
class StateB : public JournalState {
public:
    using JournalState::JournalState;
    std::string Name() const override { return "B"; }
};
class StateC : public JournalState {
public:
    using JournalState::JournalState;
    std::string Name() const override { return "C"; }
};
// Never handed to a machine, so it gives the lookup by type something to miss.
class NeverAdded : public BaseState {};

class StateMachineTest : public ::testing::Test {
protected:
    // The machine is returned as a temporary and so is built directly in the caller's variable.
    // That matters because states keep a pointer to their machine, and the test compares it with
    // the variable's address.
    StateMachine Make(const std::string& initial) { return StateMachine(initial, {a, b, c}); }

    // Must stay above the states, which take a reference to it when they are constructed.
    std::vector<std::string> journal;
    std::shared_ptr<StateA> a = std::make_shared<StateA>(journal);
    std::shared_ptr<StateB> b = std::make_shared<StateB>(journal);
    std::shared_ptr<StateC> c = std::make_shared<StateC>(journal);
    LogCapture log;
};

TEST_F(StateMachineTest, TransitionsExitThenEnterThenNotifyThenRunTheCallback) {
    auto fsm = Make("StateA");
    EXPECT_EQ(journal, (std::vector<std::string>{"init A", "init B", "init C"}));
    EXPECT_EQ(a->FSM(), &fsm);
    std::vector<IState*> notified;
    auto sub = fsm.StateChanged().Subscribe([&](IState* s) {
        notified.push_back(s);
        journal.push_back("changed");
    });

    fsm.Start();
    // Drops the lines from construction and Start, so the journal covers the change alone. The
    // notified list is not cleared, which is why it holds A from Start and then B.
    journal.clear();
    StateB* entered = fsm.ChangeState<StateB>([&] { journal.push_back("callback"); });

    EXPECT_EQ(entered, b.get());
    EXPECT_EQ(journal, (std::vector<std::string>{"exit A", "enter B", "changed", "callback"}));
    EXPECT_EQ(fsm.CurrentState(), b.get());
    EXPECT_EQ(fsm.PreviousState(), a.get());
    EXPECT_EQ(notified, (std::vector<IState*>{a.get(), b.get()}));
}

TEST_F(StateMachineTest, AChangeRequestedFromOnEnterCompletesFirstAndBothNotificationsCarryTheNewerState) {
    auto fsm = Make("StateA");
    std::vector<IState*> notified;
    auto sub = fsm.StateChanged().Subscribe([&](IState* s) { notified.push_back(s); });
    // Start enters A, and this hook changes to B before Start has sent its own notification. The
    // inner change notifies with B; Start then notifies with whatever is current, again B.
    // Listeners see B twice and A not at all, so they cannot count on one notification for each
    // state entered.
    a->onEnter = [&] { fsm.ChangeState<StateB>(); };

    fsm.Start();
    EXPECT_EQ(fsm.CurrentState(), b.get());
    EXPECT_EQ(fsm.PreviousState(), a.get());
    EXPECT_EQ(notified, (std::vector<IState*>{b.get(), b.get()}));
}

TEST_F(StateMachineTest, LookupsByTypeAndByNameWarnAndChangeNothingWhenAbsent) {
    auto fsm = Make("StateA");
    fsm.Start();
    log.Clear();
    journal.clear();

    // A miss returns null before anything is exited: the journal stays empty and A remains
    // current.
    EXPECT_EQ(fsm.ChangeState<NeverAdded>(), nullptr);
    EXPECT_EQ(fsm.ChangeState("StateD"), nullptr);
    EXPECT_EQ(fsm.ChangeState("statea"), nullptr);  // names compare case-sensitively
    EXPECT_EQ(log.Lines(), (std::vector<LogLine>{{LogKind::Warning, "State type [NeverAdded] not registered."},
                                                 {LogKind::Warning, "State [StateD] not registered."},
                                                 {LogKind::Warning, "State [statea] not registered."}}));
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(fsm.CurrentState(), a.get());

    EXPECT_EQ(fsm.ChangeState("StateC"), c.get());
    EXPECT_EQ(fsm.CurrentState(), c.get());
}

TEST_F(StateMachineTest, StartWithAnUnknownInitialStateWarnsAndStaysStopped) {
    auto fsm = Make("InitializeState");
    fsm.Start();
    EXPECT_TRUE(log.Contains(LogKind::Warning, "State [InitializeState] not found, cannot start."));
    EXPECT_EQ(fsm.CurrentState(), nullptr);
}

TEST_F(StateMachineTest, ALaterStateOfTheSameTypeReplacesTheEarlierInTheLookups) {
    auto second = std::make_shared<StateA>(journal);
    // Two states share the type StateA. All three listed are initialized, the replaced one
    // included, but the lookup keeps the last, so Start enters the second.
    StateMachine fsm("StateA", {a, b, second});
    EXPECT_EQ(journal, (std::vector<std::string>{"init A", "init B", "init A"}));
    EXPECT_EQ(second->FSM(), &fsm);
    fsm.Start();
    EXPECT_EQ(fsm.CurrentState(), second.get());
}

TEST_F(StateMachineTest, StopLeavesTheCurrentStateWithoutNotifyingOrTouchingPrevious) {
    auto fsm = Make("StateA");
    fsm.Start();
    fsm.ChangeState<StateB>();
    int notifications = 0;
    // Subscribed after the start and the first change, so the counter can see nothing but Stop.
    auto sub = fsm.StateChanged().Subscribe([&](IState*) { ++notifications; });
    journal.clear();

    fsm.Stop();
    EXPECT_EQ(journal, (std::vector<std::string>{"exit B"}));
    EXPECT_EQ(fsm.CurrentState(), nullptr);
    EXPECT_EQ(fsm.PreviousState(), a.get());
    EXPECT_EQ(notifications, 0);
    // After an exit the state no longer has a source, so it hands out a token that cannot be
    // cancelled.
    EXPECT_FALSE(b->StateCancellationToken().CanBeCanceled());
}

TEST_F(StateMachineTest, AFailingOnEnterReachesTheCallerWithTheFieldsAlreadySet) {
    auto fsm = Make("StateA");
    fsm.Start();
    b->onEnter = [] { throw std::runtime_error("enter failed"); };
    // The machine does not roll back: A has been left and B is already current when B's entry
    // throws, so a caller that catches this finds B current.
    EXPECT_THROW(fsm.ChangeState<StateB>(), std::runtime_error);
    EXPECT_EQ(fsm.CurrentState(), b.get());
    EXPECT_EQ(fsm.PreviousState(), a.get());
}

TEST_F(StateMachineTest, EachEntryGetsAFreshTokenAndLeavingOrReenteringCancelsTheOldOne) {
    auto fsm = Make("StateA");
    EXPECT_FALSE(a->StateCancellationToken().CanBeCanceled());
    fsm.Start();
    // A copy stays tied to this entry, while a later call to StateCancellationToken answers for
    // the newest one. Work that should end with its entry must hold on to the copy.
    const auto first = a->StateCancellationToken();
    ASSERT_TRUE(first.CanBeCanceled());
    EXPECT_FALSE(first.IsCancellationRequested());

    journal.clear();
    // Changing to the current state is not skipped; it runs a full exit and entry, and A becomes
    // its own previous state.
    fsm.ChangeState<StateA>();  // re-entry of the current state
    EXPECT_EQ(journal, (std::vector<std::string>{"exit A", "enter A"}));
    const auto second = a->StateCancellationToken();
    EXPECT_TRUE(first.IsCancellationRequested());
    EXPECT_FALSE(second.IsCancellationRequested());
    EXPECT_FALSE(second == first);
    EXPECT_EQ(fsm.PreviousState(), a.get());

    fsm.ChangeState<StateB>();
    EXPECT_TRUE(second.IsCancellationRequested());
    EXPECT_FALSE(a->StateCancellationToken().CanBeCanceled());
}

// Work started on an entry may react to that entry's cancellation by moving the machine, which reaches the
// state's exit or entry again while its source is still being cancelled. Every entry but the current one
// must end cancelled: an entry left uncancelled would leave its work waiting forever.
TEST_F(StateMachineTest, AChangeMadeFromTheOldEntrysCancellationCompletesAndLeavesNoEntryRunning) {
    std::vector<Engine::CancellationToken> entriesOfA;
    // Runs after the base entry, so each recorded token belongs to the entry just made.
    a->onEnter = [&] { entriesOfA.push_back(a->StateCancellationToken()); };
    auto fsm = Make("StateA");
    fsm.Start();

    // Leaving A, its cancellation moves the machine to C first; the outer change then enters B.
    auto toC = a->StateCancellationToken().Register([&] { fsm.ChangeState<StateC>(); });
    journal.clear();
    // Traced: A's exit cancels its token, and the callback changes to C, journalling "exit A" and
    // "enter C". Control then returns to the interrupted exit, which adds the second "exit A", and
    // the outer change enters B. Previous is C because the outer change takes it after the exit,
    // not before.
    fsm.ChangeState<StateB>();
    EXPECT_EQ(journal, (std::vector<std::string>{"exit A", "enter C", "exit A", "enter B"}));
    EXPECT_EQ(fsm.CurrentState(), b.get());
    EXPECT_EQ(fsm.PreviousState(), c.get());

    // Re-entering A, the old entry's cancellation re-enters A once more from inside the first re-entry.
    fsm.ChangeState<StateA>();
    const auto again = a->StateCancellationToken().Register([&] { fsm.ChangeState<StateA>(); });
    entriesOfA.clear();
    // The list was just cleared, so the running entry is put in by hand as element 0, and the next
    // two entries become 1 and 2.
    entriesOfA.push_back(a->StateCancellationToken());
    // Cancelling entry 0 triggers the nested change, which records entry 1; the outer change then
    // goes on and records entry 2. Entry 1 is thus replaced while the outer change is still under
    // way, and it must be cancelled too.
    fsm.ChangeState<StateA>();

    ASSERT_EQ(entriesOfA.size(), 3u);
    EXPECT_TRUE(entriesOfA[0].IsCancellationRequested());
    EXPECT_TRUE(entriesOfA[1].IsCancellationRequested()) << "the nested entry was dropped without a cancel";
    EXPECT_FALSE(entriesOfA[2].IsCancellationRequested());
    EXPECT_TRUE(a->StateCancellationToken() == entriesOfA[2]);
    EXPECT_EQ(fsm.CurrentState(), a.get());
}

class GameStateMachineControllerTest : public ::testing::Test {
protected:
    // The list order is the order in which the states are initialized. The states are declared
    // above the controller because members are built in declaration order, and this list copies
    // their pointers.
    GameStateMachineControllerTest() : controller({initialize, login, mainMenu, inGame, endGame}) {}

    std::shared_ptr<InitializeState> initialize = std::make_shared<InitializeState>();
    std::shared_ptr<LoginState> login = std::make_shared<LoginState>(std::make_shared<EventBus>());
    // Built without services, so it has no UI system and its entry logs a warning instead of
    // showing a screen.
    std::shared_ptr<MainMenuState> mainMenu = std::make_shared<MainMenuState>();
    std::shared_ptr<InGameState> inGame = std::make_shared<InGameState>();
    std::shared_ptr<EndGameState> endGame = std::make_shared<EndGameState>();
    GameStateMachineController controller;
    LogCapture log;
};

TEST_F(GameStateMachineControllerTest, StartRunsInitializeIntoLogin) {
    controller.Initialize();
    EXPECT_EQ(Infos(log), (std::vector<std::string>{"[FSM] Initialize Initialize", "[FSM] Initialize Login",
                                                    "[FSM] Initialize Main Menu", "[FSM] Initialize In Game (MOX)",
                                                    "[FSM] Initialize End Game"}));
    log.Clear();

    // This one call ends in Login: Initialize moves the machine on during Start, without a further
    // call from the test.
    controller.Start();
    EXPECT_EQ(Infos(log),
              (std::vector<std::string>{"[FSM] Enter Initialize", "[FSM] Exit Initialize", "[FSM] Enter Login"}));
    EXPECT_EQ(controller.Machine()->CurrentState(), login.get());
    EXPECT_EQ(controller.Machine()->PreviousState(), initialize.get());
    EXPECT_FALSE(initialize->StateCancellationToken().CanBeCanceled()) << "Initialize never owns a source";
    // Taken before the change, because once Login is left the state no longer hands out this
    // entry's token.
    const auto loginToken = login->StateCancellationToken();
    EXPECT_TRUE(loginToken.CanBeCanceled());

    log.Clear();
    controller.ChangeState<MainMenuState>();
    EXPECT_EQ(Infos(log), (std::vector<std::string>{"[FSM] Exit Login", "[FSM] Enter Main Menu",
                                                    "[MainMenuState] Showing Main Menu Screen",
                                                    "[MainMenuState] Showing Main Menu Screen 2"}));
    EXPECT_TRUE(loginToken.IsCancellationRequested());
    EXPECT_EQ(controller.Machine()->CurrentState(), mainMenu.get());
    EXPECT_TRUE(mainMenu->StateCancellationToken().CanBeCanceled());

    // Goes from In Game to End Game and back, showing that a state can be entered again and that
    // previous follows the latest change.
    controller.ChangeState<InGameState>();
    controller.ChangeState<EndGameState>();
    controller.ChangeState<InGameState>();
    EXPECT_EQ(controller.Machine()->CurrentState(), inGame.get());
    EXPECT_EQ(controller.Machine()->PreviousState(), endGame.get());
    EXPECT_EQ(log.Count(LogKind::Error), 0u);
    // The Main Menu state has no UI system here, so no menu to listen to.
    EXPECT_EQ(log.Messages(LogKind::Warning),
              std::vector<std::string>{"[MainMenuState] Failed to spawn MainMenuScreen via UI system."});
}

TEST_F(GameStateMachineControllerTest, MisuseIsRefusedWithAnErrorAndChangesNothing) {
    controller.ChangeState<MainMenuState>();  // before Initialize
    controller.Start();                       // before Initialize: refused rather than crashing on no machine
    EXPECT_EQ(
        log.Lines(),
        (std::vector<LogLine>{
            {LogKind::Error, "[GameStateMachineController] FSM is not running!"},
            {LogKind::Error, "[GameStateMachineController] FSM is not initialized; call Initialize before Start."}}));
    EXPECT_EQ(controller.Machine(), nullptr);
    controller.Initialize();
    log.Clear();
    // Initialize creates the machine without starting it, so Machine() is no longer null but has
    // no current state, and changes are still refused.
    controller.ChangeState<MainMenuState>();  // before Start
    EXPECT_EQ(log.Lines(),
              (std::vector<LogLine>{{LogKind::Error, "[GameStateMachineController] FSM is not running!"}}));
    EXPECT_EQ(controller.Machine()->CurrentState(), nullptr);

    controller.Start();
    log.Clear();
    // The second start must not run the initial state again, so Login stays current.
    controller.Start();
    EXPECT_EQ(log.Lines(),
              (std::vector<LogLine>{{LogKind::Error, "[GameStateMachineController] FSM is already running"}}));
    EXPECT_EQ(controller.Machine()->CurrentState(), login.get());
}

}  // namespace

namespace {

TEST(GameStateMachineComposition, TheContainerHandsTheControllerEveryStateInRegistrationOrder) {
    using namespace ZAV::Runtime::Core;
    Engine::ContainerBuilder builder;
    // LoginState takes the event bus in its constructor, so the container needs it to build that
    // state.
    builder.Register<EventBus>().AsSelf();
    // As<BaseState> puts the state among those the controller receives, and AsSelf lets the test
    // resolve it by its own type. A state registered without the first would not reach the
    // controller.
    builder.Register<InitializeState>().As<BaseState>().AsSelf();
    builder.Register<LoginState>().As<BaseState>().AsSelf();
    builder.Register<MainMenuState>().As<BaseState>().AsSelf();
    builder.Register<InGameState>().As<BaseState>().AsSelf();
    builder.Register<EndGameState>().As<BaseState>().AsSelf();
    builder.RegisterEntryPoint<GameStateMachineController>().As<IGameStateMachineController>().AsSelf();
    Engine::Scope scope = Engine::Scope::Build(std::move(builder));
    // Capturing starts after the scope is built, so messages logged during the build are not
    // counted below.
    Engine::LogCapture log;

    auto& resolver = scope.GetResolver();
    auto controller = resolver.Resolve<IGameStateMachineController>();
    controller->Initialize();
    controller->Start();
    // Goes straight from Login to In Game. Passing through Main Menu would log a warning, as no UI
    // system is registered, and break the zero count below.
    controller->ChangeState<InGameState>();

    auto* machine = resolver.Resolve<GameStateMachineController>()->Machine();
    // Comparing addresses shows that the controller runs the same instance that the container
    // returns for the concrete type, not a second copy.
    EXPECT_EQ(machine->CurrentState(), resolver.Resolve<InGameState>().get());
    EXPECT_EQ(machine->PreviousState(), resolver.Resolve<LoginState>().get());
    EXPECT_EQ(log.Count(Engine::LogKind::Warning) + log.Count(Engine::LogKind::Error), 0u);
}

}  // namespace
