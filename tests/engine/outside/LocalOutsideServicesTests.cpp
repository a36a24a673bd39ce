/*
 * Checks analytics and crash reporting that write JSON lines into size-capped files, and the
 * settings behind them. Tests work in temporary folders: they call a backend, then read back what
 * it wrote, through its line file or straight from disk. Two backends on one folder have only its
 * files in common, so building a second one there plays the part of a restart. The dependency
 * check takes time to answer, so its test steps an application by hand and looks just before and
 * just after the delay.
 */
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/device/FileSystem.h"
#include "engine/outside/CappedLineFile.h"
#include "engine/outside/LocalAnalyticsBackend.h"
#include "engine/outside/LocalCrashReporter.h"
#include "engine/outside/LocalOutsideSettings.h"
#include "support/BuildPaths.h"
#include "support/TestApp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>

using Engine::AnalyticsParameter;
using Engine::DependencyStatus;
using testing::ElementsAre;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as empty
// text, so a caller that must tell the two apart asks first whether the file exists.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CappedLineFile, AFullFileDropsItsOldestLinesAndKeepsTheNewestHalf) {
    TestSupport::TempFolder folder;
    Engine::CappedLineFile file(folder.Path() / "lines", 40);
    using Result = Engine::CappedLineFile::AppendResult;
    // Appending line6 cuts the file to line4, line5 and line6, 18 bytes, as a fourth line would
    // make 24 and pass 20. line7 then brings it to 24, under the cap, so nothing more is dropped.
    for (int i = 0; i < 8; ++i) ASSERT_EQ(file.Append("line" + std::to_string(i)), Result::Appended);  // 6 bytes each
    // 6 lines fill 36 bytes; the 7th would pass 40, so only what fits in 20 bytes with it stays.
    EXPECT_THAT(file.ReadLines(), ElementsAre("line4", "line5", "line6", "line7"));
    EXPECT_LE(std::filesystem::file_size(file.Path()), 40u);
    // With its newline this line takes 41 bytes, one over the cap. It is refused without trimming
    // anything, so a line that can never fit does not cost the file its good ones.
    EXPECT_EQ(file.Append(std::string(40, 'x')), Result::TooLong) << "a line longer than the cap is refused";
    EXPECT_THAT(file.ReadLines(), ElementsAre("line4", "line5", "line6", "line7"));
}

// What can stand where a line file should be. Each is left as it is, with one warning however many lines
// come, and nothing goes through it: not to a link's target, not into a pipe (whose writer would block
// for ever when nothing reads it).
TEST(CappedLineFile, AnythingButARegularFileInItsPlaceIsLeftAloneWithOneWarning) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        std::function<void(const fs::path& entry, const fs::path& outside)> make;
    };
    const std::vector<Case> cases = {
        {"a link to a file outside",
         [](const fs::path& entry, const fs::path& outside) {
             std::ofstream(outside) << "theirs\n";
             fs::create_symlink(outside, entry);
         }},
        {"a link to nothing yet",
         [](const fs::path& entry, const fs::path& outside) { fs::create_symlink(outside, entry); }},
        {"a pipe", [](const fs::path& entry, const fs::path&) { ASSERT_EQ(::mkfifo(entry.c_str(), 0644), 0); }},
        {"a folder", [](const fs::path& entry, const fs::path&) { fs::create_directory(entry); }},
    };
    for (const Case& c : cases) {
        for (const char* writer : {"analytics", "crash reports"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + writer);
            TestSupport::TempFolder folder, elsewhere;
            const bool analytics = writer == std::string("analytics");
            const fs::path entry = folder.Path() / (analytics ? Engine::LocalAnalyticsBackend::EVENTS_FILE
                                                              : Engine::LocalCrashReporter::REPORT_FILE);
            const fs::path outside = elsewhere.Path() / "target";
            c.make(entry, outside);
            // symlink_status looks at the entry itself. status would follow a link and report its
            // target, so a link replaced by a regular file could look unchanged.
            const auto type = fs::symlink_status(entry).type();
            // A reader on the pipe: a write that went into it would show there instead of blocking the test.
            const int reader = type == fs::file_type::fifo ? ::open(entry.c_str(), O_RDONLY | O_NONBLOCK) : -1;

            Engine::LogCapture log;
            Engine::LocalAnalyticsBackend backend(folder.Path());
            Engine::LocalCrashReporter reporter(folder.Path());
            // The text goes in as the event name or the key, both of which end up in the written
            // line, so the check for "after" works for either writer.
            auto write = [&](const std::string& text) {
                if (analytics) {
                    backend.LogEvent(text, "event_pseudo_id", 0);
                } else {
                    reporter.SetCustomKey(text, "v");
                }
            };
            for (int i = 0; i < 3; ++i) write("line" + std::to_string(i));

            EXPECT_EQ(fs::symlink_status(entry).type(), type) << "left as it is";
            if (type == fs::file_type::symlink) {
                EXPECT_EQ(fs::exists(outside) ? ReadText(outside) : std::string("(none)"),
                          c.name == std::string("a link to nothing yet") ? "(none)" : "theirs\n");
            }
            if (reader >= 0) {
                char byte;
                // read gives 0 when no writer has the pipe open and -1 when one has but sent
                // nothing; only a byte that arrived gives 1.
                EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing went into the pipe";
                ::close(reader);
            }
            size_t warnings = 0;
            for (const auto& line : log.Messages(Engine::LogKind::Warning)) {
                warnings += line.find(entry.string()) != std::string::npos;
            }
            EXPECT_EQ(warnings, 1u);

            // Once the player clears it away, lines are written again.
            fs::remove(entry);
            // The same backend objects write again, so a refusal must not be remembered for good.
            // One line in the file also shows that the three refused ones were dropped, not
            // queued.
            write("after");
            const auto lines = analytics ? backend.EventsFile().ReadLines() : reporter.ReportFile().ReadLines();
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("after"), std::string::npos);
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(entry)));
        }
    }
}

TEST(LocalAnalyticsBackend, EventsAreJsonLinesWithOrderedParametersOfTheirKind) {
    TestSupport::TempFolder folder;
    Engine::LocalAnalyticsBackend backend(folder.Path());
    backend.LogEvent("game_start", "event_pseudo_id", 0);
    // The name value comes twice with different kinds, which a JSON object could not hold
    // reliably. Parameters are therefore stored as an array of pairs, which keeps duplicates and
    // order.
    backend.LogEvent(
        "settings_changed",
        std::vector<AnalyticsParameter>{
            {"value", std::string("True")}, {"value", int64_t{7}}, {"ratio", 0.5}, {"event_pseudo_id", int64_t{1}}});
    auto lines = backend.EventsFile().ReadLines();
    ASSERT_EQ(lines.size(), 2u);
    // Parsed values are compared, so spacing and the order of object keys do not matter, while the
    // order inside the parameters array does.
    EXPECT_EQ(nlohmann::json::parse(lines[0]),
              nlohmann::json::parse(R"({"name":"game_start","parameters":[["event_pseudo_id",0]]})"));
    auto second = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(second["name"], "settings_changed");
    EXPECT_EQ(second["parameters"], nlohmann::json::parse(R"([["value","True"],["value",7],["ratio",0.5],
                                                               ["event_pseudo_id",1]])"));
    EXPECT_EQ(backend.EventsFile().Path(), folder.Path() / "analytics_events.jsonl");
}

TEST(LocalAnalyticsBackend, TheInstanceIdIsStoredOnceAndABrokenOneIsReplaced) {
    TestSupport::TempFolder folder;
    // Each backend here is a temporary that is gone by the end of the statement, so the next one
    // can know the id only from the file.
    std::string first = Engine::LocalAnalyticsBackend(folder.Path()).GetAnalyticsInstanceIdAsync().GetResult();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(Engine::LocalAnalyticsBackend(folder.Path()).GetAnalyticsInstanceIdAsync().GetResult(), first);

    // Seven characters cannot be an id of 32. The broken text is replaced by a new id, which must
    // also reach the file, or the next start would report another one.
    ASSERT_TRUE(Engine::WriteFileAtomically(folder.Path() / "analytics_instance_id", std::string_view("garbage")));
    std::string replaced = Engine::LocalAnalyticsBackend(folder.Path()).GetAnalyticsInstanceIdAsync().GetResult();
    EXPECT_EQ(replaced.size(), 32u);
    EXPECT_NE(replaced, first);
    EXPECT_EQ(Engine::ReadFileText(folder.Path() / "analytics_instance_id"), replaced);
}

TEST(LocalAnalyticsBackend, TheDependencyCheckAnswersTheSetStatusAfterTheSetDelay) {
    TestSupport::TestApp app;
    app.StepFrames(1);
    Engine::LocalOutsideSettings settings;
    settings.DependencyCheckSeconds = 0.5;
    settings.DependencyAnswer = DependencyStatus::UnavailableMissing;
    Engine::LocalAnalyticsBackend backend(app.DataFolder(), settings);

    auto check = backend.CheckAndFixDependenciesAsync();
    app.StepSeconds(0.4);
    EXPECT_FALSE(check.IsCompleted());
    app.StepSeconds(0.2);
    ASSERT_TRUE(check.IsCompleted());
    EXPECT_EQ(check.GetResult(), DependencyStatus::UnavailableMissing);

    backend.SetDependencyStatus(DependencyStatus::Available);
    // The setters act on a backend already in use, from the next check on. With no delay, one
    // frame is enough for the answer.
    backend.SetDependencyCheckSeconds(0);
    auto again = backend.CheckAndFixDependenciesAsync();
    app.StepFrames(1);
    ASSERT_TRUE(again.IsCompleted());
    EXPECT_EQ(again.GetResult(), DependencyStatus::Available);
}

TEST(LocalCrashReporter, ExceptionsLogsAndKeysAreAppendedInOrder) {
    TestSupport::TempFolder folder;
    Engine::LocalCrashReporter reporter(folder.Path());
    reporter.LogException(std::runtime_error("boom"));
    reporter.Log("entered main menu");
    reporter.SetCustomKey("user_pseudo_id", "abc");
    auto lines = reporter.ReportFile().ReadLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(nlohmann::json::parse(lines[0]), (nlohmann::json{{"kind", "exception"}, {"text", "boom"}}));
    EXPECT_EQ(nlohmann::json::parse(lines[1]), (nlohmann::json{{"kind", "log"}, {"text", "entered main menu"}}));
    EXPECT_EQ(nlohmann::json::parse(lines[2]),
              (nlohmann::json{{"kind", "key"}, {"key", "user_pseudo_id"}, {"value", "abc"}}));
}

TEST(LocalOutsideSettings, TheShippedFileLoadsAndBadFieldsAreNamed) {
    auto shipped = Engine::LocalOutsideSettings::Load(std::filesystem::path(TestPaths::SourceDir()) / "assets" /
                                                      Engine::LocalOutsideSettings::ASSET_PATH);
    EXPECT_EQ(shipped.DependencyAnswer, DependencyStatus::Available);
    EXPECT_GT(shipped.EventsFileMaxBytes, 0u);

    auto parsed = Engine::LocalOutsideSettings::Parse(R"({"DependencyStatus":"UnavailableUpdating"})", "s.json");
    EXPECT_EQ(parsed.DependencyAnswer, DependencyStatus::UnavailableUpdating);
    EXPECT_EQ(parsed.DependencyCheckSeconds, Engine::LocalOutsideSettings{}.DependencyCheckSeconds);

    // One case each of an unknown status name, a negative time, a byte cap too small to be
    // accepted and a root that is not an object.
    for (const char* bad : {R"({"DependencyStatus":"Maybe"})", R"({"DependencyCheckSeconds":-1})",
                            R"({"EventsFileMaxBytes":10})", R"([1])"}) {
        EXPECT_THROW(Engine::LocalOutsideSettings::Parse(bad, "s.json"), std::runtime_error) << bad;
    }
}

}  // namespace
