// The real executable, headless, against what a player's machine can hand it: a data folder that is
// missing, a file, read-only or full, damaged preferences and save files, damaged game assets. Each run
// must end with a clear message or the fallback, and the progress saved before it must still be there.

#include "engine/device/DeviceInfo.h"
#include "save/crypto/EncryptionService.h"
#include "save/format/JsonFileManager.h"
#include "save/records/ESaveStateType.h"
#include "support/BuildPaths.h"
#include "support/GameProcess.h"
#include "support/SaveServiceHost.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace ZAV::SaveSystem;

constexpr int64_t GOLD = 4321;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Progress a player would not want to lose, in main and backup files alike.
void SaveProgress(const fs::path& folder) {
    TestSupport::SaveServiceHost host(folder, TestSupport::SaveSettings());
    host.Await(host.Service().WaitUntilAllDataLoaded());
    host.Service().MOXPlayerDataSaveData()->SetGold(GOLD);
    host.Service().MOXPlayerDataSaveData()->SetPlayerName("Ada");
    ASSERT_TRUE(host.Await(host.Service().SaveAllData(true)));
}

// A record as it reads on this machine, main file first, as the game reads it.
template <typename T>
std::optional<T> SavedRecord(const fs::path& folder) {
    JsonFileManager manager;
    manager.Initialize(std::make_shared<const EncryptionService>(Engine::DeviceInfo(folder).DeviceUniqueIdentifier(),
                                                                 TestSupport::SaveSettings().MasterPassword,
                                                                 TestSupport::SaveSettings().IvSalt));
    return manager.ReadFile<T>(T::FileStem, folder);
}

int64_t SavedGold(const fs::path& folder) {
    auto record = SavedRecord<MOXPlayerDataData>(folder);
    return record ? record->Gold : -1;
}

std::map<std::string, std::string> SaveFiles(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".dat") files[entry.path().filename().string()] = ReadText(entry.path());
    }
    return files;
}

using GameRun = TestSupport::GameProcessRun;

// Runs the game headless until the state of the scene after the loading scene is entered (or for ten
// seconds), then hangs it up, so that it quits through its pause and quit path as a closed window does.
// `wrap` turns the shell commands that do that into the script that runs them.
GameRun RunGame(const fs::path& scratch, const std::string& dataDir, const std::string& environment = "",
                const std::function<std::string(const std::string&)>& wrap = {}) {
    TestSupport::GameProcessOptions options;
    options.prefix = environment;
    options.wrap = wrap;
    return TestSupport::RunGameProcess(scratch, dataDir, options);
}

// A user and mount namespace of its own lets a test mount a small or read-only folder without root.
bool CanMountPrivately() {
    return std::system("unshare -rm sh -c 'mount -t tmpfs -o size=16k tmpfs /mnt' > /dev/null 2>&1") == 0;
}
std::function<std::string(const std::string&)> InNamespace(const std::string& before, const std::string& after) {
    return [=](const std::string& game) {
        return "unshare -rm sh -c '" + before + "; " + game + "; rc=$?; " + after + "; exit $rc'";
    };
}

TEST(BadInput, AMissingDataFolderIsCreatedAndAFileInItsPlaceIsRefusedUntouched) {
    TestSupport::TempFolder scratch;
    const fs::path missing = scratch.Path() / "not" / "yet" / "there";
    GameRun run = RunGame(scratch.Path(), missing.string());
    EXPECT_TRUE(run.Exited(0) && run.ReachedTheNextScene()) << run.output;
    EXPECT_TRUE(fs::exists(JsonFileManager::MainPath(missing, MOXPlayerDataData::FileStem)));

    const fs::path file = scratch.Path() / "notes.txt";
    WriteText(file, "the player's own file");
    run = RunGame(scratch.Path(), file.string());
    EXPECT_TRUE(run.Exited(1)) << run.output;
    EXPECT_NE(run.output.find("cannot create the data folder " + file.string()), std::string::npos) << run.output;
    EXPECT_EQ(ReadText(file), "the player's own file");
}

TEST(BadInput, AReadOnlyOrFullDataFolderKeepsEverySavedByteAndSaysWhy) {
    if (!CanMountPrivately()) GTEST_SKIP() << "needs unshare -rm (a user and mount namespace) to mount a folder";
    struct Case {
        const char* name;
        // Mounts over the data folder `d`, which holds the saves; `out` receives what the folder holds after.
        std::string before, after;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"read-only", "mount --bind d d && mount -o remount,bind,ro d", "cp -a d/. out/",
         "cannot be written (Read-only file system)"},
        {"full",
         "mkdir m && cp -a d/. m/ && mount -t tmpfs -o size=256k tmpfs d && cp -a m/. d/ && "
         "(dd if=/dev/zero of=d/filler bs=4k 2>/dev/null; true)",
         "rm -f d/filler && cp -a d/. out/", "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempFolder scratch;
        const fs::path data = scratch.Path() / "d", out = scratch.Path() / "out";
        SaveProgress(data);
        fs::create_directories(out);
        const auto before = SaveFiles(data);
        const GameRun run =
            RunGame(scratch.Path(), "d", "", InNamespace("cd " + scratch.Path().string() + " && " + c.before, c.after));
        EXPECT_TRUE(run.Exited(0)) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        // The run tried to save (the match it entered), and failed without harm.
        EXPECT_NE(run.output.find("Exception during SaveAllData"), std::string::npos) << run.output;
        EXPECT_EQ(SaveFiles(out), before);
        EXPECT_EQ(SavedGold(out), GOLD);
    }
}

TEST(BadInput, DamagedPreferencesOrSaveFilesAreReportedAndTheSavedProgressStays) {
    const std::string player = std::string(MOXPlayerDataData::FileStem) + ".dat";
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
        const char* message;
    };
    auto flipByte = [](const fs::path& file, size_t at) {
        std::string bytes = ReadText(file);
        bytes[at] = static_cast<char>(bytes[at] ^ 0x40);
        WriteText(file, bytes);
    };
    const std::vector<Case> cases = {
        {"preferences not JSON",
         [](const fs::path& d) { WriteText(d / "preferences.json", "{\"IsFirstSession\": {\"int\""); },
         "[Preferences]"},
        {"preferences a folder",
         [](const fs::path& d) {
             fs::remove(d / "preferences.json");
             fs::create_directory(d / "preferences.json");
         },
         "cannot be read"},
        {"a payload byte flipped", [&](const fs::path& d) { flipByte(d / player, 40); }, "Data integrity check failed"},
        {"a digest byte flipped", [&](const fs::path& d) { flipByte(d / player, 4); }, "Data integrity check failed"},
        {"cut inside its header", [&](const fs::path& d) { WriteText(d / player, ReadText(d / player).substr(0, 20)); },
         "file too short for its header"},
        {"empty", [&](const fs::path& d) { WriteText(d / player, ""); }, "file too short for its header"},
        {"a folder",
         [&](const fs::path& d) {
             fs::remove(d / player);
             fs::create_directory(d / player);
         },
         "Error reading file"},
        {"another device's file",
         [&](const fs::path& d) {
             JsonFileManager foreign;
             foreign.Initialize(std::make_shared<const EncryptionService>(
                 "another device", TestSupport::SaveSettings().MasterPassword, TestSupport::SaveSettings().IvSalt));
             MOXPlayerDataData record;
             record.SetGold(99);
             foreign.WriteToFile(record, MOXPlayerDataData::FileStem, d, false);
         },
         "Error reading file"},
        {"not a save file", [&](const fs::path& d) { WriteText(d / player, std::string(68, '\x7f')); },
         "Data integrity check failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempFolder scratch;
        const fs::path data = scratch.Path() / "data";
        SaveProgress(data);
        c.damage(data);
        const GameRun run = RunGame(scratch.Path(), data.string());
        EXPECT_TRUE(run.Exited(0) && run.ReachedTheNextScene()) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_EQ(SavedGold(data), GOLD);
    }
}

// Every asset a start reads, cut off halfway as a failed copy or a full disk leaves it.
TEST(BadInput, ADamagedGameAssetIsNamedAndNeverCostsSavedProgress) {
    TestSupport::TempFolder scratch;
    const fs::path assets = scratch.Path() / "assets";
    fs::copy(fs::path(TestPaths::Executable()).parent_path() / "assets", assets, fs::copy_options::recursive);
    std::vector<std::string> damaged = {"catalogue/settings.json", "localization/en-US.json"};
    for (const auto& entry : fs::directory_iterator(assets / "config")) {
        if (entry.path().extension() == ".json") damaged.push_back("config/" + entry.path().filename().string());
    }
    for (const std::string& name : damaged) {
        SCOPED_TRACE(name);
        const fs::path file = assets / name;
        const std::string intact = ReadText(file);
        WriteText(file, intact.substr(0, intact.size() / 2));
        const fs::path data = scratch.Path() / ("data-" + fs::path(name).stem().string());
        SaveProgress(data);
        const GameRun run = RunGame(scratch.Path(), data.string(), "DICEGAME_ASSETS=" + assets.string());
        WriteText(file, intact);
        EXPECT_TRUE(run.Exited(0) && run.ReachedTheNextScene()) << run.output;
        // String tables are read at the first text looked up (their reports: the localization tests).
        if (name.rfind("localization/", 0) != 0) {
            EXPECT_NE(run.output.find(file.string()), std::string::npos) << run.output;
        }
        EXPECT_EQ(SavedGold(data), GOLD);
    }
}

// A pipe in place of an analytics or crash-report file would block the first write for ever (and the quit
// with it); a link would take the lines out of the data folder. Each is left as it is with one warning,
// and the game quits on SIGTERM as fast as ever.
TEST(BadInput, APipeOrALinkInPlaceOfAnAnalyticsOrCrashReportFileNeverHoldsTheGameOrLeadsOutOfItsFolder) {
    for (const char* name : {"analytics_events.jsonl", "crash_reports.jsonl"}) {
        for (const bool pipe : {true, false}) {
            SCOPED_TRACE(std::string(name) + (pipe ? ", a pipe" : ", a link"));
            TestSupport::TempFolder scratch;
            const fs::path data = scratch.Path() / "data", outside = scratch.Path() / "outside.jsonl";
            fs::create_directories(data);
            if (pipe) {
                ASSERT_EQ(::mkfifo((data / name).c_str(), 0644), 0);
            } else {
                WriteText(outside, "theirs\n");
                fs::create_symlink(outside, data / name);
            }
            TestSupport::GameProcessOptions options;
            options.waitFor = {"is not a regular file"};  // the first line for it was refused
            options.signal = "kill -TERM $pid";
            const GameRun run = TestSupport::RunGameProcess(scratch.Path(), data.string(), options);
            EXPECT_TRUE(run.Exited(0)) << run.output;
            // Exit code 0 says the game quit by itself, before the quit bound would have ended it; the
            // time leaves room for a sanitizer build on a busy machine.
            EXPECT_LT(run.quitSeconds, 6.0) << run.output;
            EXPECT_NE(run.output.find((data / name).string() + " is not a regular file"), std::string::npos)
                << run.output;
            EXPECT_EQ(fs::symlink_status(data / name).type(), pipe ? fs::file_type::fifo : fs::file_type::symlink);
            if (!pipe) {
                EXPECT_EQ(ReadText(outside), "theirs\n");
            }
        }
    }
}

// The quit save is the player's progress: a second signal a moment after the first (an impatient Ctrl-C,
// a service manager's TERM after its INT) must not cut it short, and a game started under nohup keeps
// running through a hang-up. Each run quits in the middle of the first match, which the quit saves.
TEST(QuitSignal, ASecondSignalLeavesTheQuitSaveWholeAndAHangUpUnderNohupPassesTheGameBy) {
    struct Case {
        const char* name;
        const char* prefix;
        const char* signal;
    };
    const std::vector<Case> cases = {
        {"TERM then TERM", "", "kill -TERM $pid; sleep 0.01; kill -TERM $pid"},
        {"INT then TERM at once", "", "kill -INT $pid; kill -TERM $pid"},
        {"HUP under nohup, then TERM", "nohup",
         "kill -HUP $pid; sleep 1; kill -0 $pid 2>/dev/null && touch alive; kill -TERM $pid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempFolder scratch;
        const fs::path data = scratch.Path() / "data";
        TestSupport::GameProcessOptions options;
        options.prefix = c.prefix;
        options.waitFor = {"Entering phase: WaitingForRoll"};  // past matchmaking: a match worth saving
        options.signal = std::string("cd ") + scratch.Path().string() + " && " + c.signal;
        const GameRun run = TestSupport::RunGameProcess(scratch.Path(), data.string(), options);
        EXPECT_TRUE(run.Exited(0)) << run.output;
        EXPECT_NE(run.output.find("MOX game state saved"), std::string::npos) << run.output;
        auto match = SavedRecord<MOXInGameStateData>(data);
        ASSERT_TRUE(match.has_value());
        EXPECT_EQ(match->SaveStateType, static_cast<int32_t>(ESaveStateType::Paused)) << "the quit saved the match";
        if (std::string(c.prefix) == "nohup") {
            EXPECT_TRUE(fs::exists(scratch.Path() / "alive")) << "the hang-up did not end it";
        }
    }
}

}  // namespace
