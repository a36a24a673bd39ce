// Kills a process that saves as pauses do (programs/SaveChurn.cpp) at random moments, over and over on
// one data folder, and checks what the next process loads: every record holds a stamp that was actually
// saved, never one older than the last finished save, never a mix of two, and never its defaults once a
// save has finished.

#include "support/BuildPaths.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr size_t RECORDS = 6;
// Where the settings record sits in a "loaded" line; it holds its stamp modulo SWITCH_STATES (see SaveChurn).
constexpr size_t SETTINGS = 2;
constexpr int SWITCH_STATES = 7;

struct ChildRun {
    std::vector<std::string> lines;
    std::string errors;
    int status = 0;
    // From the start to the line of the load, when there was one.
    double loadedAfterSeconds = -1;
};

// Starts SaveChurn on `folder` and kills it with SIGKILL `killAfterMicros` after its start, or after its
// load when `afterLoad`, unless it ends first; a negative time lets it end.
ChildRun StartAndKill(const std::filesystem::path& folder, int first, int saves, int64_t killAfterMicros,
                      bool afterLoad, const std::filesystem::path& errorFile) {
    const std::string program = std::string(TestPaths::ProgramDir()) + "/SaveChurn";
    const std::string folderText = folder.string(), firstText = std::to_string(first),
                      savesText = std::to_string(saves);
    std::array<char*, 5> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(folderText.c_str()),
                                 const_cast<char*>(firstText.c_str()), const_cast<char*>(savesText.c_str()), nullptr};
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) ADD_FAILURE() << "pipe";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ChildRun run;
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << program;
        ::close(out[0]);
        return run;
    }

    std::string text;
    const auto start = std::chrono::steady_clock::now();
    const auto never = std::chrono::microseconds(60'000'000);
    auto killAt = start + (killAfterMicros < 0 || afterLoad ? never : std::chrono::microseconds(killAfterMicros));
    bool open = true;
    while (open) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(killAt - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd ready{out[0], POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(std::min<int64_t>(left.count(), 50) + 1)) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            open = false;
        else
            text.append(buffer, static_cast<size_t>(n));
        if (run.loadedAfterSeconds < 0 && text.find("loaded ") != std::string::npos) {
            run.loadedAfterSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (afterLoad && killAfterMicros >= 0) {
                killAt = std::chrono::steady_clock::now() + std::chrono::microseconds(killAfterMicros);
            }
        }
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &run.status, 0);
    // What it wrote before it died is still in the pipe.
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    ::close(out[0]);

    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
    std::ifstream errors(errorFile);
    run.errors.assign(std::istreambuf_iterator<char>(errors), std::istreambuf_iterator<char>());
    return run;
}

// What the runs so far allow each record to hold.
class SavedStamps {
public:
    // Checks one "loaded" line; returns what is wrong with it, empty when nothing is.
    std::string Check(const std::string& line) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        std::string problems;
        for (size_t record = 0; record < RECORDS; ++record) {
            std::string value;
            in >> value;
            if (value == "mixed") {
                problems += " record " + std::to_string(record) + " holds fields of two saves;";
            } else if (value == "default") {
                if (_finished) problems += " record " + std::to_string(record) + " lost to its defaults;";
            } else if (!Allowed(record, std::stoi(value))) {
                problems += " record " + std::to_string(record) + " holds " + value + ", never saved since " +
                            std::to_string(_floor[record]) + ";";
            } else if (record != SETTINGS) {
                // What a load has seen on disk must never come back older.
                _floor[record] = std::stoi(value);
            }
        }
        return problems;
    }
    void Begun(int stamp) { _begun.insert(stamp); }
    void Finished(int stamp) {
        _finished = true;
        _floor.fill(stamp);
        _begun.erase(_begun.begin(), _begun.lower_bound(stamp));
    }
    bool AnyFinished() const { return _finished; }

private:
    bool Allowed(size_t record, int value) const {
        if (record == SETTINGS) {
            for (int stamp : _begun) {
                if (stamp >= _floor[record] && stamp % SWITCH_STATES == value) return true;
            }
            return false;
        }
        return value >= _floor[record] && _begun.count(value) > 0;
    }

    bool _finished = false;
    std::set<int> _begun;
    std::array<int, RECORDS> _floor{};
};

TEST(SaveKill, EveryRecordSurvivesSigkillAtRandomMomentsAsOneOfTheStampsActuallySaved) {
    TestSupport::TempFolder folder;
    const auto data = folder.Path() / "data";
    std::mt19937 random(std::random_device{}());
    constexpr int KILLS = 110;
    // A quarter of the kills fall in the start (file creation and load: up to the slowest start seen so
    // far, which the sanitizer builds and a busy machine stretch), the rest in the pause saves after it.
    double startSeconds = 0.1;

    SavedStamps stamps;
    int loads = 0, killedMidSave = 0, finishedSaves = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int kill = 0; kill <= KILLS; ++kill) {
        const bool last = kill == KILLS;
        SCOPED_TRACE("run " + std::to_string(kill));
        // Stamps of each run lie above every earlier run's.
        const int first = (kill + 1) * 10'000;
        const bool inStart = std::uniform_int_distribution<int>(0, 3)(random) == 0;
        const int64_t killAfter = last ? -1
                                       : std::uniform_int_distribution<int64_t>(
                                             0, inStart ? static_cast<int64_t>(startSeconds * 1e6) : 150'000)(random);
        const ChildRun run =
            StartAndKill(data, first, last ? 0 : 1000, killAfter, !inStart, folder.Path() / "errors.txt");
        if (last) {
            ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.errors;
            ASSERT_FALSE(run.lines.empty()) << "the last run loads and reports";
        } else {
            ASSERT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL)
                << "the run ended before its kill: " << run.errors;
        }
        // A load that had to fall back or skip a file says so; none should have to.
        for (const char* sign :
             {"integrity", "Error reading", "Error backup reading", "[Preferences]", "Exception during SaveAllData"}) {
            EXPECT_EQ(run.errors.find(sign), std::string::npos) << run.errors;
        }
        startSeconds = std::max(startSeconds, run.loadedAfterSeconds);
        bool inSave = false;
        for (const std::string& line : run.lines) {
            if (line.rfind("loaded ", 0) == 0) {
                ++loads;
                const std::string problems = stamps.Check(line);
                EXPECT_TRUE(problems.empty()) << line << ":" << problems;
            } else if (line.rfind("begin ", 0) == 0) {
                stamps.Begun(std::stoi(line.substr(6)));
                inSave = true;
            } else if (line.rfind("saved ", 0) == 0) {
                stamps.Finished(std::stoi(line.substr(6)));
                ++finishedSaves;
                inSave = false;
            } else {
                ADD_FAILURE() << "unexpected line: " << line;
            }
        }
        if (inSave) ++killedMidSave;
        if (HasFailure()) break;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_TRUE(stamps.AnyFinished());
    if (!HasFailure()) {
        EXPECT_GT(killedMidSave, KILLS / 4) << "many kills should land inside a save";
    }
    std::printf("[ figures  ] %d kills in %.1f s: %d mid-save, %d loads checked, %d saves finished\n", KILLS, seconds,
                killedMidSave, loads, finishedSaves);
    // No temporary file of an interrupted write outlives the next start.
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }
}

}  // namespace
