// Figures of whole processes, measured from outside them.
//
// BM_FirstFrameAfterProcessStart: from spawning a process to the end of its first frame (goal: under
// 100 ms). The process is this program started again with "--first-frame DATA": it starts the game as
// `dicegame` does (application, engine runtime, string tables, the game's composition with the save
// service loading in the background), runs one frame, says so on stdout, then quits through the game's
// quit path. DATA already holds the saves of an earlier start, so their load runs behind that frame.
//
// BM_FirstFrameBesideMinimalSdl: from spawning to the first presented frame, the game's start beside the
// least SDL program that shows a frame (bench/programs/MinimalWindow), the two in turn in the same run,
// with the ratio of each pair (goals: at most 2x in a window, 3x headless). Arg 0: headless; 1: a window with
// the software renderer; 2: a window with the accelerated one. The game is this program started again with
// "--first-frame-in KIND RENDERER DATA", which starts it as `dicegame` does on a fresh data folder and says
// when its first frame was presented (the clear colour, while the first screen's art is made) and when the
// first frame with that art was (`art_ms`, `art_ratio`). A window needs a display (DISPLAY, e.g. Xvfb).
//
// BM_StillScreenCpu: the real `dicegame` in a window, the processor time of the whole process over 10 s
// of a screen on which nothing is tapped, once it has settled (goal: at most 5 % of a core). Args: the
// screen (0: a fresh data folder, the tutorial's coach waiting for its first tap; 1: a returning player's
// main menu) and the renderer (0 software, 1 the default, accelerated where the display has it).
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
#include "core/composition/ProjectScope.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/EngineRuntime.h"
#include "localization/LocalizationManager.h"
#include "save/records/IMOXPlayerDataData.h"
#include "save/service/ISaveSystemService.h"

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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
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

// The game's start in a window or headless on a fresh folder, up to its first presented frame.
int FirstFrameInChild(const std::string& kind, const std::string& renderer, const std::filesystem::path& data) {
    Engine::Log::SetConsoleEnabled(false);
    Engine::ApplicationOptions options;
    options.backend = kind == "window" ? Engine::Backend::Window : Engine::Backend::Headless;
    options.renderer = renderer == "software" ? Engine::RendererKind::Software : Engine::RendererKind::Auto;
    options.dataFolder = data;
    Engine::Application app(options);
    Engine::EngineRuntime runtime(app);
    ZAV::Localization::LocalizationManager::Configure({app.AssetFolder(), &app.GetPreferences(), {}});
    {
        // The first frame presented (the start's own frames present one, of the clear colour), said at
        // the start of the frame after it; then the first with the game's art on it.
        bool said = false;
        auto first = app.AddPhaseHandler(Engine::FramePhase::PointerEvents, [&] {
            if (said || app.FramesDrawn() == 0) return;
            said = true;
            [[maybe_unused]] ssize_t ignored = ::write(STDOUT_FILENO, "frame\n", 6);
        });
        DiceGame::GameComposition game(app, runtime.Scenes());
        const int64_t drawnAtStart = app.FramesDrawn();
        for (int i = 0; i < 10000; ++i) {
            app.RunFrame();
            if (app.FramesDrawn() > drawnAtStart) break;
        }
        [[maybe_unused]] ssize_t ignored = ::write(STDOUT_FILENO, "art\n", 4);
        app.RequestQuit();
        app.Run();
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

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Spawn to the "frame" line, in milliseconds (and to the "art" line when `art` is given); negative when
// it never came.
double TimeToFrame(const std::vector<std::string>& args, double* art = nullptr) {
    const auto start = Clock::now();
    Child child = Spawn(args, false);
    const bool seen = WaitForText(child.out, "frame\n", std::chrono::seconds(60));
    const double ms = std::chrono::duration<double>(Clock::now() - start).count() * 1000.0;
    if (art) {
        const bool drawn = seen && WaitForText(child.out, "art\n", std::chrono::seconds(60));
        *art = drawn ? std::chrono::duration<double>(Clock::now() - start).count() * 1000.0 : -1.0;
    }
    Drain(child.out);
    ::waitpid(child.pid, nullptr, 0);
    return seen ? ms : -1.0;
}

void BM_FirstFrameBesideMinimalSdl(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    if (kind > 0 && std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("a window needs a display (DISPLAY)");
        return;
    }
    const std::string renderer = kind == 2 ? "accelerated" : "software";
    const std::string where = kind == 0 ? "headless" : "window";
    std::vector<double> game, art, minimal, ratio, artRatio;
    for (auto _ : state) {
        const double m = TimeToFrame({BenchPaths::MinimalWindow(), where, renderer});
        const auto data = TempData("first-frame-beside-");
        double a = -1;
        const double g = TimeToFrame({Self().string(), "--first-frame-in", where, renderer, data.string()}, &a);
        std::filesystem::remove_all(data);
        if (m <= 0 || g <= 0 || a <= 0) {
            state.SkipWithError("no first frame");
            return;
        }
        minimal.push_back(m);
        game.push_back(g);
        art.push_back(a);
        ratio.push_back(g / m);
        artRatio.push_back(a / m);
    }
    state.counters["game_ms"] = Median(game);
    state.counters["minimal_ms"] = Median(minimal);
    state.counters["ratio"] = Median(ratio);
    // The first frame with the game's own art (the splash), against the same program.
    state.counters["art_ms"] = Median(art);
    state.counters["art_ratio"] = Median(artRatio);
}

// Processor seconds (user and system) the process has used so far, from /proc.
double ProcessCpuSeconds(pid_t pid) {
    std::FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!file) return -1;
    char buffer[2048] = {};
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    buffer[n] = 0;
    // The fields after the command name, which may hold spaces, start after its closing parenthesis.
    const char* rest = std::strrchr(buffer, ')');
    if (!rest) return -1;
    unsigned long utime = 0, stime = 0;
    if (std::sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2) return -1;
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

void BM_StillScreenCpu(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("a window needs a display (DISPLAY)");
        return;
    }
    const bool returning = state.range(0) != 0;
    const bool software = state.range(1) == 0;
    const double settle = returning ? 6.0 : 12.0, measured = 10.0;
    std::vector<double> shares;
    for (auto _ : state) {
        const auto data = TempData("still-screen-");
        if (returning) {
            // An earlier start that leaves the tutorial seen: this program started as the game, headless.
            Child first = Spawn({Self().string(), "--returning-player", data.string()}, false);
            Drain(first.out);
            ::waitpid(first.pid, nullptr, 0);
        }
        std::vector<std::string> args{BenchPaths::Executable(),
                                      "--seconds",
                                      std::to_string(settle + measured + 5),
                                      "--log-level",
                                      "error",
                                      "--data-dir",
                                      data.string()};
        if (software) args.insert(args.end(), {"--renderer", "software"});
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        Child game = Spawn(args, true);
        Discard(game.out, std::chrono::milliseconds(static_cast<int>(settle * 1000)));
        const double before = ProcessCpuSeconds(game.pid);
        const auto start = Clock::now();
        Discard(game.out, std::chrono::milliseconds(static_cast<int>(measured * 1000)));
        const double after = ProcessCpuSeconds(game.pid);
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        ::kill(game.pid, SIGHUP);
        Drain(game.out);
        ::waitpid(game.pid, nullptr, 0);
        std::filesystem::remove_all(data);
        if (before < 0 || after < 0) {
            state.SkipWithError("the game's processor time could not be read");
            return;
        }
        shares.push_back((after - before) / wall * 100.0);
    }
    state.counters["core_percent"] = Median(shares);
}

int ReturningPlayerChild(const std::filesystem::path& data) {
    Engine::Log::SetConsoleEnabled(false);
    Engine::ApplicationOptions options;
    options.backend = Engine::Backend::Headless;
    options.renderer = Engine::RendererKind::Null;
    options.dataFolder = data;
    Engine::Application app(options);
    Engine::EngineRuntime runtime(app);
    ZAV::Localization::LocalizationManager::Configure({app.AssetFolder(), &app.GetPreferences(), {}});
    {
        DiceGame::GameComposition game(app, runtime.Scenes());
        auto& root = game.Root()->GetResolver();
        auto save = root.Resolve<ZAV::SaveSystem::ISaveSystemService>();
        auto loading = save->WaitUntilAllDataLoaded();
        for (int i = 0; i < 6000 && !loading.IsCompleted(); ++i) {
            app.RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        root.Resolve<ZAV::SaveSystem::IMOXPlayerDataData>()->SetTutorialSeen(true);
        auto saving = save->SaveAllData(false);
        for (int i = 0; i < 6000 && !saving.IsCompleted(); ++i) {
            app.RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ZAV::Localization::LocalizationManager::Configure({});
    return 0;
}

void BM_PeakMemoryOfAHeadlessRun(benchmark::State& state) {
    double peakMb = 0;
    for (auto _ : state) {
        const auto data = TempData("memory-bench-");
        Child game = Spawn({BenchPaths::Executable(), "--headless", "--seconds", "1e9", "--log-level", "info",
                            "--data-dir", data.string()},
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
BENCHMARK(BM_FirstFrameBesideMinimalSdl)
    ->ArgName("kind")
    ->DenseRange(0, 2)
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StillScreenCpu)
    ->ArgNames({"returning", "default_renderer"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemoryOfAHeadlessRun)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemoryOfAJourney)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--first-frame") == 0) return FirstFrameChild(argv[2]);
    if (argc == 5 && std::strcmp(argv[1], "--first-frame-in") == 0) return FirstFrameInChild(argv[2], argv[3], argv[4]);
    if (argc == 3 && std::strcmp(argv[1], "--returning-player") == 0) return ReturningPlayerChild(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
