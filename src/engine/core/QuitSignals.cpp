#include "engine/core/QuitSignals.h"

#include <pthread.h>
#include <semaphore.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace Engine {

namespace {

std::atomic<bool> g_quitSignalled{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler may only touch a lock-free flag");

// The first quit signal's number, 0 before it: what the watchdog reports and the time it counts from.
std::atomic<int> g_firstSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler may only touch a lock-free flag");
std::atomic<bool> g_watchdogArmed{false};
// sem_post is one of the few calls a signal handler may make.
sem_t g_wakeWatchdog;

extern "C" void OnQuitSignal(int signal) {
    g_quitSignalled.store(true, std::memory_order_relaxed);
    int none = 0;
    if (g_firstSignal.compare_exchange_strong(none, signal) && g_watchdogArmed.load()) {
        const int saved = errno;
        sem_post(&g_wakeWatchdog);
        errno = saved;
    }
}

const char* SignalName(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "a quit signal";
    }
}

constexpr int QUIT_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

// The line for each quit signal, in the order of QUIT_SIGNALS, made before anything could be stuck.
struct Farewells {
    std::string lines[3];
    static size_t IndexOf(int signal) { return signal == SIGINT ? 0 : signal == SIGTERM ? 1 : 2; }
};

// Runs on its own thread with every signal blocked. Once woken it touches nothing another thread could
// hold (no allocation, no stdio, no locks), since the main thread may be stuck holding any of them.
void Watch(double seconds, const Farewells& farewells) {
    while (sem_wait(&g_wakeWatchdog) != 0) {
        if (errno != EINTR) return;
    }
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    const double whole = std::floor(seconds);
    deadline.tv_sec += static_cast<time_t>(whole);
    deadline.tv_nsec += static_cast<long>((seconds - whole) * 1e9);
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
    const int signal = g_firstSignal.load();
    const std::string& line = farewells.lines[Farewells::IndexOf(signal)];
    ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
    ::_exit(128 + signal);
}

}  // namespace

void InstallQuitSignalHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_handler = OnQuitSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int signal : QUIT_SIGNALS) {
            // Started under nohup: the hang-up is meant to pass the game by.
            struct sigaction inherited {};
            if (signal == SIGHUP && sigaction(SIGHUP, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) {
                continue;
            }
            sigaction(signal, &action, nullptr);
        }
    });
}

bool TakeQuitSignal() {
    return g_quitSignalled.exchange(false, std::memory_order_relaxed);
}

void EndSoonAfterQuitSignal(double seconds) {
    static std::once_flag once;
    std::call_once(once, [seconds] {
        if (!(seconds > 0.0) || !std::isfinite(seconds) || sem_init(&g_wakeWatchdog, 0, 0) != 0) return;
        Farewells farewells;
        char shown[32];
        std::snprintf(shown, sizeof shown, "%g", seconds);
        for (int signal : QUIT_SIGNALS) {
            farewells.lines[Farewells::IndexOf(signal)] =
                std::string("[QuitSignals] not quit within ") + shown + " s of " + SignalName(signal) +
                "; ending now with exit code " + std::to_string(128 + signal) + "\n";
        }
        // The thread takes the blocked mask with it, so that no signal is ever handled there.
        sigset_t all, previous;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &previous);
        try {
            std::thread(Watch, seconds, std::move(farewells)).detach();
        } catch (const std::system_error&) {
            // No thread to spare: the quit is left unbounded, as it was.
            pthread_sigmask(SIG_SETMASK, &previous, nullptr);
            return;
        }
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        g_watchdogArmed.store(true);
        // A signal that came before the watcher was there still starts its time.
        if (g_firstSignal.load() != 0) sem_post(&g_wakeWatchdog);
    });
}

}  // namespace Engine
