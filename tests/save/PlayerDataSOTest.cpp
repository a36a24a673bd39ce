/*
 * Checks how PlayerDataSO reads its JSON configuration, both through Load from a file and through
 * FromJson from an already parsed value. Load answers with an optional that is empty when the file
 * is broken or absent, while FromJson always yields settings and reports unusable fields in the
 * log. A LogCapture therefore has to exist before the call whose messages are checked.
 */
#include "save/config/PlayerDataSO.h"

#include "SaveTestSupport.h"

#include "engine/core/Log.h"
#include "engine/device/FileSystem.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ZAV::SaveSystem {
namespace {

TEST(PlayerDataSO, TheShippedConfigurationCarriesBothCipherSettings) {
    const PlayerDataSO& settings = Testing::ShippedSettings();
    EXPECT_EQ(settings.MasterPassword.size(), 6u);
    EXPECT_EQ(settings.IvSalt.size(), 10u);
}

TEST(PlayerDataSO, ABrokenConfigurationIsRefusedWithoutQuotingIt) {
    Testing::TempFolder folder;
    const auto file = folder.Path() / "PlayerDataSO.json";
    ASSERT_TRUE(Engine::WriteFileAtomically(file, std::string_view(R"({"MasterPassword": "s3cret-value", oops})")));
    Engine::LogCapture log;
    EXPECT_FALSE(PlayerDataSO::Load(file).has_value());
    // Checked before the second Load below, so the count covers the broken file alone.
    ASSERT_EQ(log.Count(Engine::LogKind::Error), 1u);
    EXPECT_FALSE(log.ContainsSubstring(Engine::LogKind::Error, "s3cret"));
    EXPECT_FALSE(PlayerDataSO::Load(folder.Path() / "missing.json").has_value());
}

TEST(PlayerDataSO, FieldsOfTheWrongKindKeepTheirDefaultsAndAreReported) {
    struct Case {
        const char* json;
        const char* reported;
    };
    // Each entry spoils one field: 0 is no boolean, 2.5 is no integer, and 4294967296 is 2^32,
    // which cut to 32 bits would turn into 0. The last one misspells a key, so LoadOnStart stays
    // true and the unknown name is what gets reported. A bad entry inside Versions is reported by
    // its dotted path.
    const Case cases[] = {
        {R"({"LoadOnStart": 0})", "LoadOnStart"},
        {R"({"SaveOnQuit": "yes"})", "SaveOnQuit"},
        {R"({"DataBackupIntervalInSession": 2.5})", "DataBackupIntervalInSession"},
        {R"({"DataBackupIntervalInSession": 4294967296})", "DataBackupIntervalInSession"},
        {R"({"Versions": [1, 2]})", "Versions"},
        {R"({"Versions": {"MOXPlayerData": "1", "Shop": 3}})", "Versions.MOXPlayerData"},
        {R"({"LoadOnStrat": false})", "LoadOnStrat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Engine::LogCapture log;
        const PlayerDataSO settings = PlayerDataSO::FromJson(nlohmann::json::parse(c.json));
        EXPECT_TRUE(settings.LoadOnStart);
        EXPECT_TRUE(settings.SaveOnQuit);
        EXPECT_EQ(settings.DataBackupIntervalInSession, 5);
        EXPECT_EQ(settings.Versions.count("MOXPlayerData"), 0u);
        // Either severity is accepted; what counts is that the field is named.
        EXPECT_TRUE(log.ContainsSubstring(Engine::LogKind::Error, c.reported) ||
                    log.ContainsSubstring(Engine::LogKind::Warning, c.reported));
    }

    // The accepted values differ from the defaults, false against true and 1 against 5, so a field
    // that was skipped would show. A negative version is valid, and the three empty objects must
    // pass without a report.
    Engine::LogCapture log;
    const PlayerDataSO settings = PlayerDataSO::FromJson(nlohmann::json::parse(
        R"({"LoadOnStart": false, "SaveOnQuit": false, "DataBackupIntervalInSession": 1,
            "Versions": {"Shop": -2}, "CustomDataTypes": {}, "DataDictionary": {}, "DataEntries": {}})"));
    EXPECT_FALSE(settings.LoadOnStart);
    EXPECT_FALSE(settings.SaveOnQuit);
    EXPECT_EQ(settings.DataBackupIntervalInSession, 1);
    EXPECT_EQ(settings.Versions.at("Shop"), -2);
    EXPECT_EQ(log.Count(Engine::LogKind::Warning) + log.Count(Engine::LogKind::Error), 0u);
}

}  // namespace
}  // namespace ZAV::SaveSystem
