#pragma once
// Owns the six live save records for the whole run: loads them at start-up, writes the dirty ones when
// the app is paused (with backups at every few such saves), lets callers wait for the load, and marks
// the first run in stored preferences.
//
// Threads: everything here is main thread. File work (reading, deciphering and decoding on load;
// compressing, enciphering, hashing and writing on save) runs on the thread pool, one operation at a
// time behind a one-slot gate, and never touches the live records: a load decodes into fresh records
// that are copied into the live ones back on the main thread, and a save encodes the dirty records on
// the main thread before the worker takes over. A change made during a save either reaches the file or
// leaves its record dirty for the next save.
//
// A save counts as background work from the moment it is asked for, so the quit path waits for it even
// while it still queues behind the gate. The service must go before the application it was created in.

#include "engine/async/AsyncGate.h"
#include "engine/async/Lifetime.h"
#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/async/ThreadPool.h"
#include "engine/core/Application.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "save/config/PlayerDataSO.h"
#include "save/format/JsonFileManager.h"
#include "save/records/SaveRecordTools.h"
#include "save/records/SaveSystemEvents.h"
#include "save/service/ISaveSystemService.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

namespace ZAV::SaveSystem {

class SaveSystemService final : public Engine::Component, public ISaveSystemService {
    using Records = std::tuple<std::shared_ptr<SessionDataData>, std::shared_ptr<::ZAV::SaveSystem::ShopData>,
                               std::shared_ptr<MOXAppSettingsData>, std::shared_ptr<MOXInGameStateData>,
                               std::shared_ptr<MOXPlayerDataData>, std::shared_ptr<MOXStatisticsData>>;
    static constexpr size_t RECORD_COUNT = std::tuple_size_v<Records>;

public:
    // Raised by IsVersionChanged when the configured version is below the loaded one.
    static inline Engine::Event<ESaveDataTypes, int32_t, int32_t> OnSaveDataVersionChanged;
    // Raised on the first frame of the first run.
    static inline Engine::Event<> FirstSession;

    static constexpr const char* BACKUP_COUNTDOWN_KEY = "BackupCountdown";
    static constexpr const char* FIRST_SESSION_KEY = "IsFirstSession";

    explicit SaveSystemService(PlayerDataSO playerDataSO);
    ~SaveSystemService() override;

    const std::shared_ptr<SessionDataData>& SessionSaveData() const { return std::get<0>(_records); }
    const std::shared_ptr<::ZAV::SaveSystem::ShopData>& ShopData() const { return std::get<1>(_records); }
    const std::shared_ptr<MOXAppSettingsData>& MOXAppSettingsSaveData() const { return std::get<2>(_records); }
    const std::shared_ptr<MOXInGameStateData>& MOXInGameStateSaveData() const override { return std::get<3>(_records); }
    const std::shared_ptr<MOXPlayerDataData>& MOXPlayerDataSaveData() const { return std::get<4>(_records); }
    const std::shared_ptr<MOXStatisticsData>& MOXStatisticsSaveData() const { return std::get<5>(_records); }

    const PlayerDataSO& Settings() const { return _playerDataSO; }
    const std::filesystem::path& PersistentDataPath() const { return _persistentDataPath; }

    bool IsAllDataLoaded() const override { return _isAllDataLoaded; }
    void Initialize() override;
    bool IsInitialized() const override { return _jsonFileManager.IsInitialized(); }
    void IsVersionChanged(ESaveDataTypes saveDataType, int32_t newVersion) override;
    void DeleteFile(ESaveDataTypes fileName) override;
    Engine::Task<bool> SaveAllData(bool shouldTakeBackup) override;
    Engine::Task<> LoadAllData() override;
    Engine::Task<> WaitUntilAllDataLoaded() override;

    // Reads one record from the stem `fileName` into a new record (the live records are untouched) and
    // marks `saveData` loaded. Gives `saveData` itself when it is loaded already, none on a failure.
    template <StoredRecord T>
    Engine::Task<std::optional<T>> LoadSpecificData(std::string fileName, ESaveDataTypes saveDataType,
                                                    std::shared_ptr<T> saveData);

    // Pause saves left in this run before the next one writes backups; answers whether this one does.
    bool ShouldTakeBackupThisSession();

protected:
    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

private:
    Engine::Task<> CreateMissingFilesAsync();
    // Counts as background work of the live application until released.
    static Engine::BackgroundWork::Guard BeginBackgroundWork();

    PlayerDataSO _playerDataSO;
    Records _records;
    std::filesystem::path _persistentDataPath;
    std::unique_ptr<Engine::AsyncGate> _gate;
    JsonFileManager _jsonFileManager;
    Engine::TaskCompletionSource<> _loadCompletionSource;
    bool _isLoadingAllData = false;
    bool _isAllDataLoaded = false;
    std::array<std::string, RECORD_COUNT> _fileNames;
    // Cleared when the service goes; a coroutine resumed after that touches nothing of it.
    Engine::Lifetime _lifetime;
};

template <StoredRecord T>
Engine::Task<std::optional<T>> SaveSystemService::LoadSpecificData(std::string fileName, ESaveDataTypes saveDataType,
                                                                   std::shared_ptr<T> saveData) {
    const auto life = _lifetime.Token();
    auto releaser = co_await _gate->WaitAsync();
    if (saveData->IsLoaded) {
        Engine::Log::Warning("Data for " + fileName + " is already loaded.");
        co_return std::optional<T>(*saveData);
    }
    std::optional<T> result;
    try {
        // Started outside the co_await expression: the compiler mishandles temporaries that live across it.
        auto reading =
            Engine::RunOnThreadPool([manager = _jsonFileManager, fileName, folder = _persistentDataPath]() mutable {
                return manager.ReadFile<T>(fileName, folder);
            });
        result = co_await reading;
    } catch (const std::exception&) {
        if (life) Engine::Log::Error("Error loading data for " + fileName);
        co_return std::nullopt;
    }
    if (!life) co_return std::nullopt;
    saveData->IsLoaded = true;
    if (!result) {
        Engine::Log::Warning(fileName + " data is null, initializing new instance");
        result.emplace();
    }
    IsVersionChanged(saveDataType, result->Version);
    co_return result;
}

}  // namespace ZAV::SaveSystem
