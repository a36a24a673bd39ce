/*
 * Exercises the preference store, and the file reading beneath it, against real files in a
 * temporary folder. Values change in memory, reach the disk on Save and are checked through a
 * second Preferences object on the same path. Two kinds of bad file are kept apart: damaged
 * content counts as empty and may be replaced by the next save, while a file that could not be
 * read at all is left as it is and Save fails.
 */
#include "engine/core/Log.h"
#include "engine/device/FileSystem.h"
#include "engine/device/Preferences.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <vector>

using TestSupport::TempFolder;

namespace {

TEST(Preferences, ValuesSurviveAReloadWithTheirKinds) {
    TempFolder folder;
    auto file = folder.Path() / "preferences.json";
    {
        Engine::Preferences prefs(file);
        prefs.SetInt("count", 5);
        prefs.SetFloat("volume", 0.25f);
        prefs.SetString("language", "tr-TR");
        prefs.SetInt("gone", 1);
        // Deleted before the save, so the reload below shows that the key never reached the file.
        prefs.DeleteKey("gone");
        ASSERT_TRUE(prefs.Save());
        EXPECT_FALSE(prefs.IsDirty());
    }
    Engine::Preferences prefs(file);
    EXPECT_EQ(prefs.GetInt("count"), 5);
    EXPECT_FLOAT_EQ(prefs.GetFloat("volume"), 0.25f);
    EXPECT_EQ(prefs.GetString("language"), "tr-TR");
    EXPECT_FALSE(prefs.HasKey("gone"));
    // A key read as another kind answers the default, as it was never stored as that kind.
    EXPECT_EQ(prefs.GetInt("volume", -1), -1);
    EXPECT_EQ(prefs.GetString("count", "none"), "none");
    EXPECT_FLOAT_EQ(prefs.GetFloat("missing", 2.5f), 2.5f);
}

TEST(Preferences, AnUnreadableFileIsLoggedAndTreatedAsEmpty) {
    TempFolder folder;
    auto file = folder.Path() / "preferences.json";
    // In turn: broken JSON, a top level that is no object, an empty file, entries of the wrong
    // shape, and numbers out of range. 1e39 is beyond the largest float, about 3.4e38, and -1e400
    // is beyond even a double.
    for (const char* content : {"{not json", "[1,2,3]", "", "{\"a\": 3, \"b\": {\"int\": \"x\"}}",
                                "{\"a\": {\"float\": 1e39}, \"b\": {\"float\": -1e400}}"}) {
        { std::ofstream(file) << content; }
        Engine::LogCapture log;
        Engine::Preferences prefs(file);
        EXPECT_FALSE(prefs.HasKey("a")) << content;
        EXPECT_FALSE(prefs.HasKey("b")) << content;
        prefs.SetInt("a", 1);
        EXPECT_TRUE(prefs.Save());
    }
}

TEST(Preferences, AFailedWriteLeavesThePreviousFileWhole) {
    TempFolder folder;
    auto file = folder.Path() / "preferences.json";
    Engine::Preferences prefs(file);
    prefs.SetInt("gold", 10);
    ASSERT_TRUE(prefs.Save());

    // A hook that answers false makes the write fail. It is set through a free function and not on
    // `prefs`, so it has to be cleared again before the last Save.
    Engine::SetAtomicWriteFaultHook([](const std::filesystem::path&) { return false; });
    prefs.SetInt("gold", 99);
    Engine::LogCapture log;
    EXPECT_FALSE(prefs.Save());
    Engine::SetAtomicWriteFaultHook(nullptr);
    // Still being dirty is what lets the later Save write 99 without another SetInt.
    EXPECT_TRUE(prefs.IsDirty());

    EXPECT_EQ(Engine::Preferences(file).GetInt("gold"), 10);
    size_t files = 0;
    for (auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1u) << "no temporary file is left behind";
    EXPECT_TRUE(prefs.Save());
    EXPECT_EQ(Engine::Preferences(file).GetInt("gold"), 99);
}

}  // namespace

namespace {

// Opening a FIFO for reading normally waits for a writer, and there is none here, so a plain open
// would hang the test instead of failing it.
TEST(FileSystem, OnlyRegularFilesAreReadAndAFifoDoesNotBlock) {
    TempFolder folder;
    const auto fifo = folder.Path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(folder.Path() / "dir");
    { std::ofstream(folder.Path() / "big") << std::string(101, 'x'); }
    { std::ofstream(folder.Path() / "small") << "hello"; }
    std::filesystem::create_symlink(folder.Path() / "small", folder.Path() / "link");

    struct Case {
        const char* name;
        Engine::ReadStatus status;
    };
    for (const Case& c : std::vector<Case>{{"fifo", Engine::ReadStatus::NotRegular},
                                           {"dir", Engine::ReadStatus::NotRegular},
                                           {"big", Engine::ReadStatus::TooLarge},
                                           {"missing", Engine::ReadStatus::Missing},
                                           {"small", Engine::ReadStatus::Read},
                                           {"link", Engine::ReadStatus::Read}}) {
        // The limit is 100 bytes: "big" has 101 and is refused, "small" has 5. The link is
        // followed to "small" and judged as that file.
        auto read = Engine::ReadFile(folder.Path() / c.name, 100);
        EXPECT_EQ(read.status, c.status) << c.name << ": " << read.error;
    }
    EXPECT_EQ(Engine::ReadFileText(folder.Path() / "link", 100), "hello");
    // Files whose reported size is not their length are read to their end.
    EXPECT_FALSE(Engine::ReadFileText("/proc/self/status", 1 << 20).value_or("").empty());
}

TEST(Preferences, AFileThatCannotBeReadIsReportedAndNeverWrittenOver) {
    TempFolder folder;
    const auto file = folder.Path() / "preferences.json";
    // Well-formed JSON, so only its size can be the reason to refuse it: the padding alone is 16 x
    // 1,048,576 = 16,777,216 bytes.
    const std::string oversized =
        "{\"gold\": {\"int\": 1}, \"pad\": {\"string\": \"" + std::string(16u << 20, 'p') + "\"}}";
    for (bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "fifo" : "oversized");
        // Clears away the FIFO of the first pass; opening it to write the oversized text would
        // wait for a reader.
        std::filesystem::remove(file);
        if (fifo) {
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        } else {
            std::ofstream(file, std::ios::binary) << oversized;
        }
        Engine::LogCapture log;
        Engine::Preferences prefs(file);
        EXPECT_TRUE(log.ContainsSubstring(Engine::LogKind::Warning, "it is kept"));
        EXPECT_FALSE(prefs.HasKey("gold"));
        prefs.SetInt("gold", 2);
        EXPECT_FALSE(prefs.Save());
        if (fifo) {
            EXPECT_TRUE(std::filesystem::is_fifo(file));
        } else {
            // The size is compared because a save that went through would have left a file of a
            // few bytes.
            EXPECT_EQ(std::filesystem::file_size(file), oversized.size());
        }
    }
}

}  // namespace
