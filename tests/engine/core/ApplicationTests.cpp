/*
 * Follows the application from start to quit: the order of phases in a frame, the manual clock,
 * pause and quit through window events and signals, the drain of background work, and the lock and
 * clean-up of the data folder. The tests build headless applications on temporary folders and
 * drive them by frames, by seconds or through Run. The folder is declared first so that it
 * outlives the application using it. Two tests look at events by themselves, because handlers
 * throughout live only as long as the subscription that holds them.
 */
#include "engine/core/Application.h"
#include "engine/core/DataFolderLock.h"
#include "engine/core/Log.h"
#include "engine/device/FileSystem.h"
#include "support/TestApp.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using Engine::FramePhase;
using TestSupport::HeadlessOptions;
using TestSupport::TempFolder;

namespace {

TEST(Application, RunsThePhasesOfAFrameInTheirFixedOrder) {
    TempFolder folder;
    Engine::Application app(HeadlessOptions(folder.Path()));
    std::vector<std::string> order;
    std::vector<Engine::Subscription> subs;
    // Added out of order on purpose: the frame decides the order, not registration.
    const std::pair<FramePhase, const char*> phases[] = {
        {FramePhase::Render, "render"},
        {FramePhase::Tweens, "tweens"},
        {FramePhase::Update, "update"},
        {FramePhase::EndOfFrame, "end"},
        {FramePhase::PointerEvents, "pointer"},
        {FramePhase::LateUpdate, "late"},
        {FramePhase::UpdateContinuations, "continuations"},
        {FramePhase::Drain, "drain"},
    };
    // The returned subscriptions are kept in subs, since one dropped at once would take its
    // handler with it. The name is captured by value because the loop variable is gone when the
    // frame runs.
    for (auto [phase, name] : phases)
        subs.push_back(app.AddPhaseHandler(phase, [&order, name] { order.push_back(name); }));
    // A second handler for a phase that has one already: within a phase, the order of registration
    // counts.
    subs.push_back(app.AddPhaseHandler(FramePhase::Update, [&] { order.push_back("update2"); }));

    app.RunFrame();
    // "drain" is absent although it has a handler, because that phase belongs to shutdown and not
    // to an ordinary frame.
    EXPECT_EQ(order, (std::vector<std::string>{"pointer", "update", "update2", "continuations", "tweens", "late", "end",
                                               "render"}));

    order.clear();
    subs.pop_back();  // a dropped subscription stops its handler
    app.RunFrame();
    // Eight calls before, seven without update2.
    EXPECT_EQ(order.size(), 7u);
}

TEST(Application, AThrowingHandlerIsLoggedAndTheFrameGoesOn) {
    TempFolder folder;
    Engine::Application app(HeadlessOptions(folder.Path()));
    Engine::LogCapture log;
    bool lateRan = false;
    // The later phase has to run even though this handler throws, and the exception must end in
    // the log instead of leaving RunFrame.
    auto a = app.AddPhaseHandler(FramePhase::Update, [] { throw std::runtime_error("boom"); });
    auto b = app.AddPhaseHandler(FramePhase::LateUpdate, [&] { lateRan = true; });
    app.RunFrame();
    EXPECT_TRUE(lateRan);
    EXPECT_TRUE(log.Contains(Engine::LogKind::Exception, "boom"));
}

TEST(Application, ScaledAndUnscaledTimeUnderATimeScale) {
    TempFolder folder;
    auto options = HeadlessOptions(folder.Path());
    options.timeStep = 0.25;
    Engine::Application app(options);
    auto& time = app.GetTime();

    app.RunFrame();  // the first frame has no elapsed time
    EXPECT_EQ(time.FrameCount(), 1);
    EXPECT_FLOAT_EQ(time.DeltaTime(), 0.f);

    struct Row {
        float scale;
        float delta;
    };
    double expectedGame = 0, expectedUnscaled = 0;
    // Game time adds up to 0.25 + 0.5 + 0 + 0.125 = 0.875 while unscaled time reaches 1.0. These
    // steps are exact in binary, so the sums can be compared without a tolerance.
    for (Row row : {Row{1.f, 0.25f}, Row{2.f, 0.5f}, Row{0.f, 0.f}, Row{0.5f, 0.125f}}) {
        // Set between frames, the scale applies to the whole of the next frame.
        time.SetTimeScale(row.scale);
        app.RunFrame();
        expectedGame += row.delta;
        expectedUnscaled += 0.25;
        EXPECT_FLOAT_EQ(time.DeltaTime(), row.delta) << "scale " << row.scale;
        EXPECT_FLOAT_EQ(time.UnscaledDeltaTime(), 0.25f);
        EXPECT_DOUBLE_EQ(time.GameTime(), expectedGame);
        EXPECT_DOUBLE_EQ(time.UnscaledTime(), expectedUnscaled);
    }
    EXPECT_EQ(time.FrameCount(), 5);
}

TEST(Application, TheManualClockStepsFramesAndSeconds) {
    TempFolder folder;
    auto options = HeadlessOptions(folder.Path());
    options.timeStep = 0.1;
    Engine::Application app(options);
    app.StepFrames(3);
    EXPECT_EQ(app.GetTime().FrameCount(), 3);
    // Three frames hold two steps of 0.1 s, as the first has no elapsed time.
    EXPECT_NEAR(app.GetTime().UnscaledTime(), 0.2, 1e-9);
    app.StepSeconds(1.0);  // exactly ten more frames, not eleven
    EXPECT_EQ(app.GetTime().FrameCount(), 13);
    EXPECT_NEAR(app.GetTime().UnscaledTime(), 1.2, 1e-9);
    // Thirteen frames are 1.3 s on the manual clock but 1.2 s of frame time: real time includes
    // the step that the first frame leaves out.
    EXPECT_NEAR(app.GetTime().RealtimeSinceStartup(), 1.3, 1e-9);
}

TEST(Application, WindowEventsMapToPauseAndQuitComesAfterPause) {
    TempFolder folder;
    Engine::Application app(HeadlessOptions(folder.Path()));
    std::vector<std::string> seen;
    auto p = app.PauseChanged().Subscribe([&](bool paused) { seen.push_back(paused ? "pause" : "resume"); });
    auto q = app.Quitting().Subscribe([&] { seen.push_back("quit"); });

    // The event starts zeroed, so the fields not set here hold no stray values. SDL copies it into
    // its queue, so the local may go when the lambda returns.
    auto push = [](Uint8 windowEvent) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = windowEvent;
        SDL_PushEvent(&e);
    };
    push(SDL_WINDOWEVENT_FOCUS_LOST);
    push(SDL_WINDOWEVENT_MINIMIZED);  // already paused: no second notification
    app.RunFrame();
    push(SDL_WINDOWEVENT_RESTORED);
    app.RunFrame();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // The quit event is already queued, so Run ends by itself and returns the exit code.
    EXPECT_EQ(app.Run(), 0);
    app.Shutdown();  // a second shutdown does nothing
    // The second "pause" has no window event behind it; it comes from quitting, which pauses first
    // so that pause handlers get their turn before the end.
    EXPECT_EQ(seen, (std::vector<std::string>{"pause", "resume", "pause", "quit"}));
}

TEST(Application, QuitWaitsForBackgroundWorkAndPumpsTheDrainPhase) {
    TempFolder folder;
    Engine::Application app(HeadlessOptions(folder.Path()));
    // Holds one operation open: the pending count stays above zero until Release.
    auto guard = std::make_shared<Engine::BackgroundWork::Guard>(app.Background().Begin());
    int drains = 0;
    // The work finishes on the main thread, during the drain, as a save's last continuation would.
    auto d = app.AddPhaseHandler(FramePhase::Drain, [&] {
        if (++drains == 3) guard->Release();
    });
    app.Shutdown();
    // Shutdown kept pumping while work was pending and stopped once it was done. Stopping early
    // would give fewer passes, carrying on would give more.
    EXPECT_EQ(drains, 3);
    EXPECT_EQ(app.Background().Pending(), 0);
}

TEST(Application, TheDrainGivesUpAfterItsBoundAndSaysSo) {
    TempFolder folder;
    auto options = HeadlessOptions(folder.Path());
    options.quitDrainSeconds = 0.05;
    Engine::Application app(options);
    Engine::LogCapture log;
    // Still held when Shutdown runs, so the bound alone can end the drain. It is declared after
    // the application and so released before the application goes.
    auto stuck = app.Background().Begin();
    auto start = std::chrono::steady_clock::now();
    app.Shutdown();
    auto waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The lower limit shows that the whole bound was waited out; the upper one is loose, to allow
    // for a slow machine.
    EXPECT_GE(waited, 0.05);
    EXPECT_LT(waited, 1.0);
    EXPECT_TRUE(
        log.Contains(Engine::LogKind::Warning, "[Application] quit with 1 background operation(s) still running"));
}

TEST(Event, SnapshotDispatchAndRaiiSubscriptions) {
    Engine::Event<int> event;
    std::vector<std::string> calls;
    // Declared ahead of the handlers because the first one refers to both, to drop one and to fill
    // the other.
    Engine::Subscription second;
    Engine::Subscription added;
    auto first = event.Subscribe([&](int v) {
        calls.push_back("first " + std::to_string(v));
        second.Reset();  // removed during the dispatch: not called afterwards
        // The running dispatch works on a snapshot, so a handler added now gets its first call at
        // the next Invoke.
        added = event.Subscribe([&](int w) { calls.push_back("added " + std::to_string(w)); });
    });
    second = event.Subscribe([&](int) { calls.push_back("second"); });
    event.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1"}));
    {
        // Its subscription ends with this block, so the next Invoke does not reach it.
        auto scoped = event.Subscribe([&](int) { calls.push_back("scoped"); });
    }
    calls.clear();
    // Left in place, the first handler would run again at the next Invoke and subscribe once more.
    first.Reset();
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"added 2"}));
}

TEST(Event, ASubscriptionMayOutliveItsEventUnderASan) {
    Engine::Subscription sub;
    {
        Engine::Event<> event;
        sub = event.Subscribe([] {});
    }
    sub.Reset();  // must not touch the dead event
    // There is no value to compare: the test passes by getting here, and a build with the address
    // sanitizer reports any touch of the dead event.
    SUCCEED();
}

}  // namespace

namespace {

TEST(Application, QuitSignalsIncludingHangUpTakeTheQuitPathAfterPause) {
    TempFolder folder;
    // Each pass has an application of its own, destroyed before the next begins, which also frees
    // the folder's lock.
    for (int signal : {SIGHUP, SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        // Run under nohup, the hang-up is ignored on purpose (the quit-signal tests cover that).
        struct sigaction current {};
        if (signal == SIGHUP && sigaction(SIGHUP, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
        Engine::Application app(HeadlessOptions(folder.Path()));
        std::vector<std::string> seen;
        auto p = app.PauseChanged().Subscribe([&](bool paused) { seen.push_back(paused ? "pause" : "resume"); });
        auto q = app.Quitting().Subscribe([&] { seen.push_back("quit"); });
        app.RunFrame();
        ASSERT_EQ(std::raise(signal), 0);
        EXPECT_EQ(app.Run(1000), 0);
        // One frame by hand and one inside Run: the signal raised between them is acted on in the
        // very next frame.
        EXPECT_EQ(app.GetTime().FrameCount(), 2);
        // The same path as a window's quit event, with the pause ahead of the quit.
        EXPECT_EQ(seen, (std::vector<std::string>{"pause", "quit"}));
    }
}

TEST(Application, NonFiniteTimesAreRefused) {
    TempFolder folder;
    // A step has to be finite and above zero; zero itself would never move the clock.
    for (double step : {std::nan(""), static_cast<double>(INFINITY), 0.0, -1.0}) {
        auto options = HeadlessOptions(folder.Path());
        options.timeStep = step;
        EXPECT_THROW(Engine::Application app(options), std::invalid_argument) << step;
    }
    // A refused constructor must leave the folder unlocked, as this application uses the same one.
    Engine::Application app(HeadlessOptions(folder.Path()));
    // The second argument is checked by itself; the first stays unset in both calls.
    EXPECT_THROW(app.Run(std::nullopt, std::nan("")), std::invalid_argument);
    EXPECT_THROW(app.Run(std::nullopt, static_cast<double>(INFINITY)), std::invalid_argument);
}

TEST(Application, ASecondGameOnTheSameDataFolderIsRefusedBeforeTouchingIt) {
    TempFolder folder;
    {
        Engine::DataFolderLock first(folder.Path());
        try {
            // The lock is refused within one process too, so no child process is needed to test
            // it.
            Engine::DataFolderLock second(folder.Path());
            ADD_FAILURE() << "the second lock was granted";
        } catch (const Engine::DataFolderInUse& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("already running"), std::string::npos) << message;
            // The message names the process that holds the lock, which here is the test itself.
            EXPECT_NE(message.find("process " + std::to_string(getpid())), std::string::npos) << message;
        }
        EXPECT_THROW(Engine::Application app(HeadlessOptions(folder.Path())), Engine::DataFolderInUse);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            names.push_back(entry.path().filename().string());
        }
        // The lock file is all there is, so the refused application wrote nothing before it gave
        // up.
        EXPECT_EQ(names, std::vector<std::string>{Engine::DataFolderLock::FILE_NAME});
    }
    // Released with its holder.
    Engine::Application app(HeadlessOptions(folder.Path()));
    // The running application holds the lock itself, so a lock asked for from outside is refused
    // as well.
    EXPECT_THROW(Engine::DataFolderLock again(folder.Path()), Engine::DataFolderInUse);
}

TEST(Application, AFolderThatCannotBeLockedStillRunsAndSaysSo) {
    TempFolder folder;
    // A lock file that cannot be opened, as on a read-only folder (which does not bind root).
    std::filesystem::create_directory(folder.Path() / Engine::DataFolderLock::FILE_NAME);
    // This name is one that a start with the lock would clear away. Without the lock nothing shows
    // that its writer is gone, so the file must survive.
    std::ofstream(folder.Path() / ".preferences.json.tmp-1-2-3") << "x";
    Engine::LogCapture log;
    {
        Engine::Application app(HeadlessOptions(folder.Path()));
        app.StepFrames(1);
    }
    EXPECT_TRUE(log.ContainsSubstring(Engine::LogKind::Warning, "running without the data folder's lock"));
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / ".preferences.json.tmp-1-2-3"));
}

TEST(Application, StartRemovesTemporaryFilesOfInterruptedWritesOnly) {
    TempFolder folder;
    // The name an interrupted write really leaves: seen while the write is stopped before its rename.
    std::string leftover;
    // The hook runs while the temporary file is in place, so listing the folder finds the real
    // name. Returning false makes the write fail, as the check below confirms.
    Engine::SetAtomicWriteFaultHook([&](const std::filesystem::path& target) {
        for (const auto& entry : std::filesystem::directory_iterator(target.parent_path())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(".preferences.json", 0) == 0) leftover = name;
        }
        return false;
    });
    EXPECT_FALSE(Engine::WriteFileAtomically(folder.Path() / "preferences.json", std::string_view("{}")));
    // The hook applies to all atomic writes, so it is cleared before the application starts; it
    // also refers to a local of this test.
    Engine::SetAtomicWriteFaultHook(nullptr);
    ASSERT_FALSE(leftover.empty());

    // Near misses of the pattern, which is a leading dot and a final ".tmp-" with three numbers
    // joined by dashes. In turn: two numbers, no dot, a letter at the end, an empty number, a
    // plain data file, a further suffix, and the finished file itself.
    const std::vector<std::string> kept = {".x.tmp-1-2",        "notes.tmp-1-2-3",  ".a.tmp-1-2-3x",   ".a.tmp-1--3",
                                           "_ShopDataFile.dat", ".b.tmp-1-2-3.bak", "preferences.json"};
    for (const auto& name : kept) std::ofstream(folder.Path() / name) << "x";
    std::ofstream(folder.Path() / leftover) << "partial";
    std::ofstream(folder.Path() / "._ShopDataFile.dat.tmp-77-0-4242") << "partial";
    // The name fits the pattern, but it is a directory and must stay.
    std::filesystem::create_directory(folder.Path() / ".dir.tmp-1-2-3");

    Engine::LogCapture log;
    { Engine::Application app(HeadlessOptions(folder.Path())); }
    // Two are the real leftover and the handmade one; the directory is not counted.
    EXPECT_TRUE(log.ContainsSubstring(Engine::LogKind::Log, "removed 2 temporary file(s)"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / leftover));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "._ShopDataFile.dat.tmp-77-0-4242"));
    for (const auto& name : kept) EXPECT_TRUE(std::filesystem::exists(folder.Path() / name)) << name;
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / ".dir.tmp-1-2-3"));
}

}  // namespace
