#include "engine/core/Log.h"
#include "save/config/PlayerDataSO.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using Engine::LogCapture;
using Engine::LogKind;
using ZAV::SaveSystem::PlayerDataSO;

TEST(PlayerDataSO, FieldsOfTheWrongKindKeepTheirDefaultsAndAreReported) {
    struct Case {
        const char* json;
        const char* reported;
    };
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
        LogCapture log;
        const PlayerDataSO settings = PlayerDataSO::FromJson(nlohmann::json::parse(c.json));
        EXPECT_TRUE(settings.LoadOnStart);
        EXPECT_TRUE(settings.SaveOnQuit);
        EXPECT_EQ(settings.DataBackupIntervalInSession, 5);
        EXPECT_EQ(settings.Versions.count("MOXPlayerData"), 0u);
        EXPECT_TRUE(log.ContainsSubstring(LogKind::Error, c.reported) ||
                    log.ContainsSubstring(LogKind::Warning, c.reported));
    }

    LogCapture log;
    const PlayerDataSO settings = PlayerDataSO::FromJson(nlohmann::json::parse(
        R"({"LoadOnStart": false, "SaveOnQuit": false, "DataBackupIntervalInSession": 1,
            "Versions": {"Shop": -2}, "CustomDataTypes": {}, "DataDictionary": {}, "DataEntries": {}})"));
    EXPECT_FALSE(settings.LoadOnStart);
    EXPECT_FALSE(settings.SaveOnQuit);
    EXPECT_EQ(settings.DataBackupIntervalInSession, 1);
    EXPECT_EQ(settings.Versions.at("Shop"), -2);
    EXPECT_EQ(log.Count(LogKind::Warning) + log.Count(LogKind::Error), 0u);
}

}  // namespace
