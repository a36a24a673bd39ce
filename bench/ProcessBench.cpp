// Figures of whole processes, measured from outside them.
//
// BM_FirstFrameAfterProcessStart: from spawning a process to the end of its first frame (goal: under
// 100 ms). The process is this program started again with "--first-frame DATA": it starts the game as
// `dicegame` does (application, engine runtime, string tables, the game's composition with the save
// service loading in the background), runs one frame, says so on stdout, then quits through the game's
// quit path. DATA already holds the saves of an earlier start, so their load runs behind that frame.
//
// BM_PeakMemoryOfAHeadlessRun: the real `dicegame`, headless with the software renderer, on a fresh data
// folder through the loading scene into the scene after it (the first match), run one second longer and
// hung up; `peak_MB` is its ru_maxrss (goal: under 150 MB).
//
// BM_PeakMemoryOfAJourney: the player's whole journey (the flow test that plays it: the tutorial match,
// the menus, the shop, a match left and resumed, three starts of the game in one process) drawn into pixels
// with the software renderer; `peak_MB` is the test process's ru_maxrss (goal: under 150 MB).

#include "BenchPaths.h"
#include "app/GameComposition.h"
#include "engine/runtime/Application.h"
#include "engine/core/Log.h"
#include "engine/runtime/EngineRuntime.h"
#include "localization/LocalizationManager.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::filesystem::path TempData(const char* name) {
    return std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(std::random_device{}()));
}

std::filesystem::path Self() {
    return std::filesystem::read_symlink("/proc/self/exe");
}

int FirstFrameChild(const std::filesystem::path& data) {
    Engine::Log::SetConsoleEnabled(false);
    Engine::ApplicationOptions options;
    options.backend = Engine::Backend::Headless;
    options.dataFolder = data;
    Engine::Application app(options);
    Engine::EngineRuntime runtime(app);
    ZAV::Localization::LocalizationManager::Configure({app.AssetFolder(), &app.GetPreferences(), {}});
    {
        DiceGame::GameComposition game(app, runtime.Scenes());
        app.RunFrame();
        [[maybe_unused]] ssize_t ignored = ::write(STDOUT_FILENO, "frame\n", 6);
        app.Run(60);
    }
    ZAV::Localization::LocalizationManager::Configure({});
    return 0;
}

struct Child {
    pid_t pid = -1;
    int out = -1;
};

Child Spawn(const std::vector<std::string>& args, bool outputToPipe) {
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int pipeEnds[2] = {-1, -1};
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    if (outputToPipe) posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    Child child;
    if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    child.out = pipeEnds[0];
    return child;
}

// Reads the child's output until `text` has appeared (true) or the output ends or the time is up.
bool WaitForText(int fd, const std::string& text, std::chrono::seconds limit) {
    std::string seen;
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        seen.append(buffer, static_cast<size_t>(n));
        if (seen.find(text) != std::string::npos) return true;
        // Only the tail can hold the start of the text.
        if (seen.size() > 4 * text.size()) seen.erase(0, seen.size() - text.size());
    }
    return false;
}

// Reads and drops the child's output for `duration`, so that it never blocks on a full pipe.
void Discard(int fd, std::chrono::milliseconds duration) {
    const auto until = Clock::now() + duration;
    while (Clock::now() < until) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 50) <= 0) continue;
        char buffer[4096];
        if (::read(fd, buffer, sizeof buffer) <= 0) return;
    }
}

void Drain(int fd) {
    char buffer[4096];
    while (::read(fd, buffer, sizeof buffer) > 0) {
    }
    ::close(fd);
}

void BM_FirstFrameAfterProcessStart(benchmark::State& state) {
    const auto data = TempData("first-frame-bench-");
    const std::string self = Self().string();
    {
        // The earlier start that leaves the saves.
        Child first = Spawn({self, "--first-frame", data.string()}, false);
        Drain(first.out);
        ::waitpid(first.pid, nullptr, 0);
    }
    std::vector<double> frames;
    for (auto _ : state) {
        const auto start = Clock::now();
        Child child = Spawn({self, "--first-frame", data.string()}, false);
        if (!WaitForText(child.out, "frame\n", std::chrono::seconds(30))) state.SkipWithError("no first frame");
        frames.push_back(std::chrono::duration<double>(Clock::now() - start).count() * 1000.0);
        Drain(child.out);
        ::waitpid(child.pid, nullptr, 0);
    }
    std::sort(frames.begin(), frames.end());
    state.counters["median_ms"] = frames[frames.size() / 2];
    state.counters["max_ms"] = frames.back();
    std::filesystem::remove_all(data);
}

void BM_PeakMemoryOfAHeadlessRun(benchmark::State& state) {
    double peakMb = 0;
    for (auto _ : state) {
        const auto data = TempData("memory-bench-");
        Child game = Spawn(
            {BenchPaths::Executable(), "--headless", "--seconds", "1e9", "--log-level", "info", "--data-dir", data.string()},
            true);
        if (!WaitForText(game.out, "[FSM] Enter In-Game", std::chrono::seconds(60))) {
            state.SkipWithError("the run never entered the match");
        }
        Discard(game.out, std::chrono::milliseconds(1000));
        ::kill(game.pid, SIGHUP);
        Drain(game.out);
        int status = 0;
        rusage usage{};
        ::wait4(game.pid, &status, 0, &usage);
        peakMb = std::max(peakMb, static_cast<double>(usage.ru_maxrss) / 1024.0);
        std::filesystem::remove_all(data);
    }
    state.counters["peak_MB"] = peakMb;
}

void BM_PeakMemoryOfAJourney(benchmark::State& state) {
    const std::string appTests = BenchPaths::AppTests();
    if (appTests.empty()) {
        state.SkipWithError("built without the tests");
        return;
    }
    double peakMb = 0;
    ::setenv("DICEGAME_JOURNEY_RENDERER", "software", 1);
    for (auto _ : state) {
        Child run = Spawn({appTests, "--gtest_filter=JourneyFlow.*"}, true);
        const bool passed = WaitForText(run.out, "[  PASSED  ] 1 test", std::chrono::seconds(300));
        Drain(run.out);
        int status = 0;
        rusage usage{};
        ::wait4(run.pid, &status, 0, &usage);
        if (!passed) state.SkipWithError("the journey did not pass");
        peakMb = std::max(peakMb, static_cast<double>(usage.ru_maxrss) / 1024.0);
    }
    ::unsetenv("DICEGAME_JOURNEY_RENDERER");
    state.counters["peak_MB"] = peakMb;
}

BENCHMARK(BM_FirstFrameAfterProcessStart)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemoryOfAHeadlessRun)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemoryOfAJourney)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--first-frame") == 0) return FirstFrameChild(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
