/*
 * Runs the whole save service inside a host application on a temporary folder and checks what ends
 * up in the records, files, preferences and log. A usual test builds a SaveServiceHost, awaits
 * WaitUntilAllDataLoaded, changes records through their setters, saves, and then reads the files
 * back or opens a second host on the same folder to play a restart. Dirty flags connect the steps:
 * setters raise them, successful writes and loads clear them, and a save writes only records that
 * carry one. The order matters, since a change made before the load is lost and an unloaded record
 * is not saved.
 */
#include "engine/core/Log.h"
#include "engine/device/FileSystem.h"
#include "engine/device/Preferences.h"
#include "support/BuildPaths.h"
#include "support/SaveServiceHost.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Engine::LogCapture;
using Engine::LogKind;
using TestSupport::SaveServiceHost;
using TestSupport::SaveSettings;
using namespace ZAV::SaveSystem;

// Reads in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// vector.
std::vector<uint8_t> Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::filesystem::path Main(const std::filesystem::path& folder, std::string_view stem) {
    return JsonFileManager::MainPath(folder, stem);
}
std::filesystem::path Backup(const std::filesystem::path& folder, std::string_view stem) {
    return JsonFileManager::BackupPath(folder, stem);
}

// Gives every live record a change, so that all six are dirty.
void ChangeEveryRecord(SaveSystemService& service, int32_t value) {
    service.SessionSaveData()->SetLastSessionScore(value);
    service.ShopData()->SetPromoItems(std::vector<PromoItemData>{PromoItemData{}});
    // Even values switch music on and odd ones off, so 41 leaves it off.
    service.MOXAppSettingsSaveData()->SetMusic(value % 2 == 0);
    service.MOXInGameStateSaveData()->SetCurrentRound(value);
    service.MOXPlayerDataSaveData()->SetGold(value);
    service.MOXStatisticsSaveData()->SetHighscore(value);
}

// The order is session, shop, app settings, in-game state, player, statistics. Expected vectors in
// the tests rely on it: index 2 is the app settings.
std::vector<bool> DirtyFlags(SaveSystemService& service) {
    return {service.SessionSaveData()->IsDirty,        service.ShopData()->IsDirty,
            service.MOXAppSettingsSaveData()->IsDirty, service.MOXInGameStateSaveData()->IsDirty,
            service.MOXPlayerDataSaveData()->IsDirty,  service.MOXStatisticsSaveData()->IsDirty};
}

TEST(SaveSystemService, FirstStartCreatesFilesLoadsDefaultsAndMarksTheFirstSessionOnce) {
    TestSupport::TempFolder folder;
    int firstSessions = 0;
    // FirstSession belongs to the class, not to one service, so this single counter follows both
    // hosts below. It is subscribed before the first host exists.
    auto counter = SaveSystemService::FirstSession.Subscribe([&] { ++firstSessions; });
    const std::vector<std::string> stems = {"_SessionSaveDataFile",        "_ShopDataFile",
                                            "_MOXAppSettingsSaveDataFile", "_MOXInGameStateSaveDataFile",
                                            "_MOXPlayerDataSaveDataFile",  "_MOXStatisticsSaveDataFile"};
    {
        // Created before the host, so that lines logged during start-up are captured too.
        LogCapture log;
        SaveServiceHost host(folder.Path(), SaveSettings());
        host.Await(host.Service().WaitUntilAllDataLoaded());
        host.App().StepFrames(1);

        // Six stems with a main and a backup file each: twelve files must exist after the first
        // start, all of the same size.
        for (const auto& stem : stems) {
            for (const auto& path : {Main(folder.Path(), stem), Backup(folder.Path(), stem)}) {
                ASSERT_TRUE(std::filesystem::exists(path)) << path;
                EXPECT_EQ(std::filesystem::file_size(path), 68u) << path;
            }
        }
        EXPECT_FALSE(log.ContainsSubstring(LogKind::Warning, "is null"));
        EXPECT_TRUE(log.Contains(LogKind::Log, "No version change for MOXPlayerData. Current version: 0"));
        auto& service = host.Service();
        EXPECT_TRUE(service.IsAllDataLoaded());
        EXPECT_TRUE(service.MOXPlayerDataSaveData()->IsLoaded);
        EXPECT_TRUE(StoredFieldsEqual(*service.MOXPlayerDataSaveData(), MOXPlayerDataData{}));
        EXPECT_TRUE(StoredFieldsEqual(*service.MOXAppSettingsSaveData(), MOXAppSettingsData{}));
        EXPECT_EQ(service.MOXPlayerDataSaveData()->GetLevel(), 1);
        EXPECT_EQ(host.App().GetPreferences().GetInt("IsFirstSession"), 1);
        EXPECT_EQ(host.App().GetPreferences().GetInt("BackupCountdown"), 5);
        EXPECT_EQ(firstSessions, 1);
    }
    {
        // A restart on the same folder: the files are found rather than created, and the
        // first-session count stays at 1.
        LogCapture log;
        SaveServiceHost host(folder.Path(), SaveSettings());
        host.Await(host.Service().WaitUntilAllDataLoaded());
        host.App().StepFrames(2);
        EXPECT_FALSE(log.ContainsSubstring(LogKind::Log, "File created at location"));
        EXPECT_EQ(firstSessions, 1);
    }
}

TEST(SaveSystemService, ConfigurationWithoutAVersionEntryIsReportedAndLoadingGoesOn) {
    TestSupport::TempFolder folder;
    auto settings = SaveSettings();
    // Leaves the other five versions in place, so the error can only concern this record. It is
    // still loaded, because a missing version does not stop the load.
    settings.Versions.erase("MOXStatistics");
    LogCapture log;
    SaveServiceHost host(folder.Path(), settings);
    host.Await(host.Service().WaitUntilAllDataLoaded());
    EXPECT_TRUE(log.Contains(LogKind::Error, "Version info not found for MOXStatistics in PlayerDataSO."));
    EXPECT_TRUE(host.Service().MOXStatisticsSaveData()->IsLoaded);
}

// Whether the start-up load runs or not, waiting starts at most one load, and waiting after it costs
// nothing and keeps the changes made since.
TEST(SaveSystemService, WaitingJoinsOrStartsOneLoadAndLaterWaitsKeepChanges) {
    for (bool loadOnStart : {true, false}) {
        SCOPED_TRACE(loadOnStart ? "load on start" : "no load on start");
        TestSupport::TempFolder folder;
        LogCapture log;
        SaveServiceHost host(folder.Path(), SaveSettings(loadOnStart));
        auto& service = host.Service();
        if (!loadOnStart) {
            // Gives any background work the chance to finish before the test claims that nothing
            // was loaded.
            host.Settle();
            EXPECT_FALSE(service.IsAllDataLoaded());
            EXPECT_FALSE(service.MOXPlayerDataSaveData()->IsLoaded);
        }
        // Both waits are requested before either is awaited. Awaiting just the first must leave
        // the second complete as well, which shows that they share one load.
        auto first = service.WaitUntilAllDataLoaded();
        auto second = service.WaitUntilAllDataLoaded();
        host.Await(first);
        EXPECT_TRUE(second.IsCompletedSuccessfully());
        // The version line appears once per load of the player record, so counting it counts
        // loads.
        size_t loads = 0;
        for (const auto& line : log.Messages(LogKind::Log)) {
            if (line == "No version change for MOXPlayerData. Current version: 0") ++loads;
        }
        EXPECT_EQ(loads, 1u);

        // Another load would overwrite this value and clear the dirty mark. Both surviving the
        // later wait proves that no load took place.
        service.MOXPlayerDataSaveData()->SetGold(250);
        auto later = service.WaitUntilAllDataLoaded();
        EXPECT_TRUE(later.IsCompletedSuccessfully());
        EXPECT_EQ(service.MOXPlayerDataSaveData()->GetGold(), 250);
        EXPECT_TRUE(service.MOXPlayerDataSaveData()->IsDirty);
    }
}

// The countdown starts at 5 and each pause save lowers it. Pauses 1 to 4 write main files only,
// pause 5 also writes the backup and starts a new round. The inner block ends the first host
// before the restart.
TEST(SaveSystemService, EveryFifthPauseSaveOfARunWritesBackupsOfTheDirtyRecordsOnly) {
    TestSupport::TempFolder folder;
    const auto playerMain = Main(folder.Path(), MOXPlayerDataData::FileStem);
    const auto playerBackup = Backup(folder.Path(), MOXPlayerDataData::FileStem);
    const auto settingsBackup = Backup(folder.Path(), MOXAppSettingsData::FileStem);
    {
        SaveServiceHost host(folder.Path(), SaveSettings());
        host.Await(host.Service().WaitUntilAllDataLoaded());
        // Taken before any change, as the reference for both the untouched backup and the
        // rewritten main file.
        const auto initialBackup = Bytes(playerBackup);
        const auto initialSettingsBackup = Bytes(settingsBackup);
        for (int pause = 1; pause <= 5; ++pause) {
            SCOPED_TRACE("pause save " + std::to_string(pause));
            // Makes the player record dirty again; without a change the pause would have nothing
            // to write for it.
            host.Service().MOXPlayerDataSaveData()->SetGold(pause * 10);
            host.App().SetPaused(true);
            // The pause starts the save, so its work must be finished before flags and files are
            // looked at.
            host.Settle();
            host.App().SetPaused(false);
            EXPECT_FALSE(host.Service().MOXPlayerDataSaveData()->IsDirty);
            if (pause < 5) {
                EXPECT_EQ(Bytes(playerBackup), initialBackup);
                EXPECT_NE(Bytes(playerMain), initialBackup);
            } else {
                EXPECT_EQ(Bytes(playerBackup), Bytes(playerMain));
            }
        }
        // The settings never changed: not even the save that took backups wrote them.
        EXPECT_EQ(Bytes(settingsBackup), initialSettingsBackup);
        // The backup holds the value of the fifth pause, 5 * 10.
        EXPECT_EQ(host.FileReader().ReadBackupFile<MOXPlayerDataData>(MOXPlayerDataData::FileStem, folder.Path())->Gold,
                  50);

        // Two more pause saves into the next round of five, then the game restarts.
        for (int pause = 6; pause <= 7; ++pause) {
            host.Service().MOXPlayerDataSaveData()->SetGold(pause * 10);
            host.App().SetPaused(true);
            host.Settle();
            host.App().SetPaused(false);
        }
        // A new round begins at 5, and pauses 6 and 7 take it down to 3.
        EXPECT_EQ(host.App().GetPreferences().GetInt("BackupCountdown"), 3);
    }
    SaveServiceHost host(folder.Path(), SaveSettings());
    host.Await(host.Service().WaitUntilAllDataLoaded());
    // The countdown does not carry over: a restart begins at 5 again, not at 3.
    EXPECT_EQ(host.App().GetPreferences().GetInt("BackupCountdown"), 5);
    // Gold is 7 * 10 from the main file. The backup still holds 50, so this also shows which of
    // the two was loaded.
    EXPECT_EQ(host.Service().MOXPlayerDataSaveData()->GetGold(), 70);
}

TEST(SaveSystemService, AFailedWriteKeepsOnlyThatRecordDirtyAndTheOthersAreWritten) {
    TestSupport::TempFolder folder;
    SaveServiceHost host(folder.Path(), SaveSettings());
    auto& service = host.Service();
    host.Await(service.WaitUntilAllDataLoaded());

    // The third record's main file cannot be replaced while a folder stands in its place.
    const auto blocked = Main(folder.Path(), MOXAppSettingsData::FileStem);
    // The file has to go first, because a directory cannot be created under a name that a file
    // holds. The subfolder keeps the new directory non-empty, so that a plain remove would not
    // clear it away.
    std::filesystem::remove(blocked);
    std::filesystem::create_directories(blocked / "occupied");

    ChangeEveryRecord(service, 41);
    LogCapture log;
    EXPECT_FALSE(host.Await(service.SaveAllData(false)));
    EXPECT_TRUE(log.ContainsSubstring(LogKind::Error, "Exception during SaveAllData: "));
    // Only index 2, the blocked app settings, stays dirty.
    EXPECT_EQ(DirtyFlags(service), (std::vector<bool>{false, false, true, false, false, false}));
    auto reader = host.FileReader();
    // In-game state, player and statistics come after the blocked record in the list of six, so
    // finding 41 in their files shows that the failure did not end the save early.
    EXPECT_EQ(reader.ReadFile<SessionDataData>(SessionDataData::FileStem, folder.Path())->LastSessionScore, 41);
    EXPECT_EQ(reader.ReadFile<MOXInGameStateData>(MOXInGameStateData::FileStem, folder.Path())->CurrentRound, 41);
    EXPECT_EQ(reader.ReadFile<MOXPlayerDataData>(MOXPlayerDataData::FileStem, folder.Path())->Gold, 41);
    EXPECT_EQ(reader.ReadFile<MOXStatisticsData>(MOXStatisticsData::FileStem, folder.Path())->Highscore, 41);

    // Still failing, it is reported again and the others, now clean, are not rewritten.
    service.MOXPlayerDataSaveData()->SetGold(42);
    EXPECT_FALSE(host.Await(service.SaveAllData(false)));
    EXPECT_EQ(DirtyFlags(service), (std::vector<bool>{false, false, true, false, false, false}));
    EXPECT_EQ(reader.ReadFile<MOXPlayerDataData>(MOXPlayerDataData::FileStem, folder.Path())->Gold, 42);

    // The blocking folder has content, so it takes a recursive removal. After that the pending
    // change can be written.
    std::filesystem::remove_all(blocked);
    EXPECT_TRUE(host.Await(service.SaveAllData(false)));
    EXPECT_EQ(DirtyFlags(service), std::vector<bool>(6, false));
    // The false comes from the value 41 set before the first failure: the record kept the change
    // through two failed saves.
    EXPECT_FALSE(reader.ReadFile<MOXAppSettingsData>(MOXAppSettingsData::FileStem, folder.Path())->Music);
}

TEST(SaveSystemService, ARecordNeverLoadedIsNotWrittenOverItsFile) {
    TestSupport::TempFolder folder;
    {
        SaveServiceHost host(folder.Path(), SaveSettings());
        host.Await(host.Service().WaitUntilAllDataLoaded());
        host.Service().MOXPlayerDataSaveData()->SetGold(900);
        EXPECT_TRUE(host.Await(host.Service().SaveAllData(false)));
    }
    // A second run that does not load on start, over files that hold 900 gold.
    SaveServiceHost host(folder.Path(), SaveSettings(false));
    host.Settle();
    const auto before = Bytes(Main(folder.Path(), MOXPlayerDataData::FileStem));
    // Marks an unloaded record dirty. Writing it would replace the 900 gold in the file with the
    // values of a record that was never filled from it, so the save must refuse, warn and answer
    // false.
    host.Service().MOXPlayerDataSaveData()->SetLevel(3);
    LogCapture log;
    EXPECT_FALSE(host.Await(host.Service().SaveAllData(false)));
    EXPECT_TRUE(log.ContainsSubstring(LogKind::Warning, "MOXPlayerDataSaveData is not loaded"));
    EXPECT_EQ(Bytes(Main(folder.Path(), MOXPlayerDataData::FileStem)), before);

    host.Await(host.Service().WaitUntilAllDataLoaded());
    EXPECT_EQ(host.Service().MOXPlayerDataSaveData()->GetGold(), 900);
    // The level of 3 was never written, and the load replaces it with the 1 from the file.
    EXPECT_EQ(host.Service().MOXPlayerDataSaveData()->GetLevel(), 1);
}

TEST(SaveSystemService, ASaveAskedForDuringTheLoadWaitsForItAndWritesOnlyLaterChanges) {
    TestSupport::TempFolder folder;
    {
        SaveServiceHost host(folder.Path(), SaveSettings());
        host.Await(host.Service().WaitUntilAllDataLoaded());
        host.Service().MOXPlayerDataSaveData()->SetGold(300);
        EXPECT_TRUE(host.Await(host.Service().SaveAllData(false)));
    }
    SaveServiceHost host(folder.Path(), SaveSettings());
    auto& service = host.Service();
    // The rest of the test needs the start-up load to be still under way, so it stops here if the
    // load has already finished.
    ASSERT_FALSE(service.IsAllDataLoaded());
    const auto before = Bytes(Main(folder.Path(), MOXPlayerDataData::FileStem));
    // A change before the load has copied the record is overwritten by the load.
    service.MOXPlayerDataSaveData()->SetGold(1);
    // Requested without waiting for the load first. The save succeeds because it waits itself, and
    // by then the load has cleared the dirty mark, so the file keeps its bytes.
    auto save = service.SaveAllData(false);
    EXPECT_TRUE(host.Await(save));
    EXPECT_TRUE(service.IsAllDataLoaded());
    EXPECT_EQ(service.MOXPlayerDataSaveData()->GetGold(), 300);
    EXPECT_FALSE(service.MOXPlayerDataSaveData()->IsDirty);
    EXPECT_EQ(Bytes(Main(folder.Path(), MOXPlayerDataData::FileStem)), before);
}

// Runs under the thread sanitizer as well: the main thread keeps changing records while saves run on
// the pool, and the last values must reach the files.
TEST(SaveSystemService, RecordsChangedOnTheMainThreadWhileSavesRunReachTheFiles) {
    TestSupport::TempFolder folder;
    {
        SaveServiceHost host(folder.Path(), SaveSettings());
        auto& service = host.Service();
        host.Await(service.WaitUntilAllDataLoaded());
        // Keeps all forty tasks, so that saves overlap with later changes and are awaited only
        // after the loop.
        std::vector<Engine::Task<bool>> saves;
        for (int i = 1; i <= 40; ++i) {
            ChangeEveryRecord(service, i);
            service.MOXPlayerDataSaveData()->SetPlayerName("name " + std::to_string(i));
            // Both length and content depend on i: round 3 stores {3, 3, 3}. A list mixed from two
            // rounds would therefore be recognisable.
            service.MOXPlayerDataSaveData()->SetPurchasedDiceIndices(std::vector<int32_t>(static_cast<size_t>(i), i));
            saves.push_back(service.SaveAllData(i % 3 == 0));
            host.App().StepFrames(1);
        }
        for (auto& save : saves) EXPECT_TRUE(host.Await(save));
        // One more save after the others have ended, for changes that may still be dirty. With
        // nothing left to write it must succeed as well.
        EXPECT_TRUE(host.Await(service.SaveAllData(false)));
    }
    // Reads everything back through a new service, so the values come from the files and not from
    // the records in memory.
    SaveServiceHost host(folder.Path(), SaveSettings());
    auto& service = host.Service();
    host.Await(service.WaitUntilAllDataLoaded());
    EXPECT_EQ(service.MOXPlayerDataSaveData()->GetGold(), 40);
    EXPECT_EQ(service.MOXPlayerDataSaveData()->GetPlayerName(), SaveString("name 40"));
    EXPECT_EQ(service.MOXPlayerDataSaveData()->GetPurchasedDiceIndices(), SaveIntList(std::vector<int32_t>(40, 40)));
    EXPECT_EQ(service.MOXStatisticsSaveData()->GetHighscore(), 40);
    EXPECT_EQ(service.SessionSaveData()->GetLastSessionScore(), 40);
}

TEST(SaveSystemService, ShippedSettingsLoadOnStartSaveOnPauseEveryFifthBackupAndVersionEveryRecord) {
    auto settings =
        PlayerDataSO::Load(std::filesystem::path(TestPaths::SourceDir()) / "assets/config/PlayerDataSO.json");
    ASSERT_TRUE(settings.has_value());
    EXPECT_TRUE(settings->LoadOnStart);
    EXPECT_TRUE(settings->SaveOnQuit);
    EXPECT_EQ(settings->DataBackupIntervalInSession, 5);
    for (auto kind : {ESaveDataTypes::Shop, ESaveDataTypes::SessionData, ESaveDataTypes::MOXAppSettings,
                      ESaveDataTypes::MOXInGameState, ESaveDataTypes::MOXPlayerData, ESaveDataTypes::MOXStatistics}) {
        EXPECT_EQ(settings->Versions.count(std::string(ToString(kind))), 1u) << ToString(kind);
    }
    // Together with the loop, which finds each of the six names once, this rules out additional
    // entries such as a misspelled record name.
    EXPECT_EQ(settings->Versions.size(), 6u);
}

}  // namespace

namespace {

TEST(SaveSystemService, LoadingOneRecordGivesANewRecordAndMarksTheGivenOneLoaded) {
    TestSupport::TempFolder folder;
    SaveServiceHost host(folder.Path(), SaveSettings(false));
    auto& service = host.Service();
    host.Settle();
    // The service's own record, passed to both loads below. The first returns a separate record
    // with the file's values and marks this one as loaded.
    auto live = service.MOXPlayerDataSaveData();
    auto first = host.Await(service.LoadSpecificData<MOXPlayerDataData>(std::string(MOXPlayerDataData::FileStem),
                                                                        ESaveDataTypes::MOXPlayerData, live));
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(StoredFieldsEqual(*first, MOXPlayerDataData{}));
    EXPECT_TRUE(live->IsLoaded);

    // Written to the field directly, so the file still holds the default of 0. The second call
    // returns 5, which shows that it answers from the loaded record instead of reading the file
    // again.
    live->Gold = 5;
    LogCapture log;
    auto second = host.Await(service.LoadSpecificData<MOXPlayerDataData>(std::string(MOXPlayerDataData::FileStem),
                                                                         ESaveDataTypes::MOXPlayerData, live));
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->Gold, 5);
    EXPECT_TRUE(log.Contains(LogKind::Warning, "Data for _MOXPlayerDataSaveDataFile is already loaded."));
}

}  // namespace
