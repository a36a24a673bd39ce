// A quit signal that finds the main thread stuck still ends the process, soon and with its reason; one
// that the process was started ignoring stays ignored. Each case runs in a child process of its own
// (a death test), since the handlers and the watcher are once per process and the watcher ends it.

#include "engine/core/QuitSignals.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace {

// Stuck as a main thread waiting for a pipe nobody writes: the handlers restart the wait.
[[noreturn]] void BlockForEver() {
    int ends[2];
    if (::pipe(ends) != 0) ::_exit(2);
    for (char byte;;) [[maybe_unused]] auto n = ::read(ends[0], &byte, 1);
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(QuitSignals, AStuckProcessEndsSoonAfterItsFirstQuitSignalWhateverFollows) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        int first;
        int second;  // 0: none
        const char* line;
    };
    for (const Case& c : {Case{SIGTERM, 0, "not quit within 0.5 s of SIGTERM; ending now with exit code 143"},
                          Case{SIGINT, SIGTERM, "not quit within 0.5 s of SIGINT; ending now with exit code 130"},
                          Case{SIGHUP, SIGHUP, "not quit within 0.5 s of SIGHUP; ending now with exit code 129"}}) {
        SCOPED_TRACE(c.line);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EXIT(
            {
                Engine::EndSoonAfterQuitSignal(0.5);
                Engine::InstallQuitSignalHandlers();
                std::raise(c.first);
                // A second signal while the quit is under way neither ends it at once nor restarts the time.
                if (c.second != 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    std::raise(c.second);
                }
                BlockForEver();
            },
            testing::ExitedWithCode(128 + c.first), c.line);
        EXPECT_GE(SecondsSince(start), 0.5);
    }
}

TEST(QuitSignals, AHangUpIgnoredFromTheStartStaysIgnoredWhileTheOthersStillQuit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::signal(SIGHUP, SIG_IGN);  // as nohup starts a program
            Engine::EndSoonAfterQuitSignal(0.2);
            Engine::InstallQuitSignalHandlers();
            std::raise(SIGHUP);
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            if (Engine::TakeQuitSignal()) ::_exit(1);
            std::raise(SIGTERM);
            if (!Engine::TakeQuitSignal()) ::_exit(2);
            BlockForEver();
        },
        testing::ExitedWithCode(128 + SIGTERM), "of SIGTERM");
}

}  // namespace
