#include "engine/core/QuitSignals.h"

#include <atomic>
#include <csignal>
#include <mutex>

namespace Engine {

namespace {

std::atomic<bool> g_quitSignalled{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler may only touch a lock-free flag");

extern "C" void OnQuitSignal(int) {
    g_quitSignalled.store(true, std::memory_order_relaxed);
}

}  // namespace

void InstallQuitSignalHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_handler = OnQuitSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
    });
}

bool TakeQuitSignal() {
    return g_quitSignalled.exchange(false, std::memory_order_relaxed);
}

}  // namespace Engine
