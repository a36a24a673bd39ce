/*
 * Checks how logger settings stored as JSON reach the static ZavDebug state and how they are read
 * back from it. The fixture gives a test its own temporary folder and resets the logger before and
 * after, because settings applied by one test would otherwise carry over into the next. Most tests
 * write or parse a small JSON text, load or apply it, and then read the logger's current values.
 * The last one loads the asset from the source tree instead.
 */
#include "devtools/logging/ZavDebug.h"
#include "devtools/logging/ZavDebugConfig.h"

#include "config/ConfigError.h"
#include "engine/core/Log.h"
#include "support/BuildPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {

using namespace ZAV::Debugging;

class ZavDebugConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random suffix keeps test processes that run at the same time out of each other's
        // folders.
        std::random_device rd;
        _folder = std::filesystem::temp_directory_path() / ("zavdebugconfig-" + std::to_string(rd()));
        // std::ofstream creates a file but no directories, so this has to happen before Write.
        std::filesystem::create_directories(_folder / "config");
        Reset();
    }
    void TearDown() override {
        Reset();
        std::filesystem::remove_all(_folder);
    }
    static void Reset() {
        ZavDebug::ResetAllSettings();
        ZavDebug::ResetBlockedTags();
        ZavDebug::ResetLogs();
    }
    // The temporary stream closes at the end of the statement, so the JSON is complete on disk
    // before a loader opens it. A second call replaces the earlier content.
    void Write(const std::string& json) { std::ofstream(_folder / ZavDebugConfig::ASSET_PATH) << json; }

    std::filesystem::path _folder;
};

constexpr const char* STYLED = R"({"autoApplyOnStart": %s, "logStyle": "Lines", "textFormat": "Bold",
    "textColor": "Red", "textSize": "Small", "visibleLogCategories": ["Important"], "blockedTags": ["net"]})";

std::string Styled(bool autoApply) {
    std::string s = STYLED;
    s.replace(s.find("%s"), 2, autoApply ? "true" : "false");
    return s;
}

TEST_F(ZavDebugConfigTest, AutoLoadAppliesTheAssetOnlyWhenItAsksTo) {
    Write(Styled(false));
    ZavDebugConfig::AutoLoadConfig(_folder);
    EXPECT_EQ(ZavDebug::CurrentStyle(), LogStyle::Default);
    // Three visible categories is the default; the asset would have cut the list to one.
    EXPECT_EQ(ZavDebug::VisibleLogCategories()->size(), 3u);
    EXPECT_TRUE(ZavDebug::BlockedTags()->empty());

    Write(Styled(true));
    ZavDebugConfig::AutoLoadConfig(_folder);
    EXPECT_EQ(ZavDebug::CurrentStyle(), LogStyle::Lines);
    EXPECT_EQ(ZavDebug::CurrentFormat(), TextFormat::Bold);
    EXPECT_EQ(ZavDebug::CurrentTextColor(), TextColor::Red);
    EXPECT_EQ(ZavDebug::CurrentTextSize(), TextSize::Small);
    EXPECT_EQ(*ZavDebug::VisibleLogCategories(), std::vector<LogCategory>{LogCategory::Important});
    EXPECT_EQ(*ZavDebug::BlockedTags(), std::vector<std::string>{"net"});
}

TEST_F(ZavDebugConfigTest, NoAssetOrABadOneLeavesTheDefaultsAndABadOneIsNamed) {
    ZavDebugConfig::AutoLoadConfig(_folder);
    EXPECT_EQ(ZavDebug::CurrentStyle(), LogStyle::Default);

    // Bad in its last field: nothing of it is applied, not even the fields before.
    for (const char* bad : {R"({"logStyle": "Lines", "blockedTags": ["net"], "textSize": "Huge"})",
                            R"({"logStyle": "Lines", "blockedTags": ["net"],)"}) {
        SCOPED_TRACE(bad);
        Write(bad);
        // Declared inside the loop so that each bad text is counted from an empty capture.
        Engine::LogCapture log;
        EXPECT_THROW(ZavDebugConfig::TryLoad(_folder), ZAV::Runtime::Utils::ConfigError);
        ZavDebugConfig::AutoLoadConfig(_folder);
        EXPECT_EQ(ZavDebug::CurrentStyle(), LogStyle::Default);
        EXPECT_TRUE(ZavDebug::BlockedTags()->empty());
        // One error for two calls: TryLoad throws without logging, AutoLoadConfig logs and does
        // not throw. ASSERT stops here on a wrong count, since the next check indexes the list.
        ASSERT_EQ(log.Messages(Engine::LogKind::Error).size(), 1u);
        EXPECT_NE(log.Messages(Engine::LogKind::Error)[0].find((_folder / ZavDebugConfig::ASSET_PATH).string()),
                  std::string::npos);
    }
}

TEST_F(ZavDebugConfigTest, TheLoggerHoldsTheAssetsOwnListsAndReadsBackIntoIt) {
    auto config = ZavDebugConfig::Parse(Styled(true), "test");
    config.ApplySettings();
    // These pushes come after ApplySettings, so they affect the logger only if it shares the
    // lists. With copies, Default would stay hidden and neither message below would appear; here
    // "#ui# hidden" is blocked and "shown" passes, which gives the count of 1.
    config._filters.blockedTags->push_back("ui");
    config._filters.visibleLogCategories->push_back(LogCategory::Default);

    Engine::LogCapture log;
    ZavDebug::Log("#ui# hidden");
    ZavDebug::Log("shown");
    EXPECT_EQ(log.Messages(Engine::LogKind::Log).size(), 1u);

    ZavDebugConfig other;
    // Changes the logger but not config, so Blue in other must come from the logger, while Lines
    // is still what the asset applied.
    ZavDebug::SetTextColor(TextColor::Blue);
    other.UpdateInspectorValues();
    EXPECT_EQ(other._style.textColor, TextColor::Blue);
    EXPECT_EQ(other._style.logStyle, LogStyle::Lines);
    EXPECT_EQ(other._filters.blockedTags, config._filters.blockedTags) << "by reference, not a copy";
}

TEST_F(ZavDebugConfigTest, ShippedAssetLoadsCleanlyAtTheLoggersDefaults) {
    Engine::LogCapture log;
    auto config = ZavDebugConfig::TryLoad(std::filesystem::path(TestPaths::SourceDir()) / "assets");
    ASSERT_NE(config, nullptr);
    EXPECT_TRUE(config->_autoApplyOnStart);
    EXPECT_EQ(config->_style.logStyle, LogStyle::Default);
    EXPECT_EQ(config->_filters.visibleLogCategories->size(), 3u);
    EXPECT_EQ(log.Count(Engine::LogKind::Warning), 0u);
}

}  // namespace
