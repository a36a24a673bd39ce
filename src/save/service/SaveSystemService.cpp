#include "save/service/SaveSystemService.h"

#include "engine/device/DeviceInfo.h"
#include "engine/device/Preferences.h"
#include "save/format/MessagePackCodec.h"

#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>

namespace ZAV::SaveSystem {

namespace {

// The names the load's warnings use for the records, in record order.
constexpr std::array<const char*, 6> RECORD_NAMES = {"sessionSaveData",        "shopData",
                                                     "mOXAppSettingsSaveData", "mOXInGameStateSaveData",
                                                     "mOXPlayerDataSaveData",  "mOXStatisticsSaveData"};

template <typename Tuple, typename F, size_t... I>
void ForEachIndexed(Tuple& tuple, F&& f, std::index_sequence<I...>) {
    (f(*std::get<I>(tuple), std::integral_constant<size_t, I>{}), ...);
}

// Calls f(record, index) for every live record, in record order.
template <typename Tuple, typename F>
void ForEachRecord(Tuple& tuple, F&& f) {
    ForEachIndexed(tuple, std::forward<F>(f), std::make_index_sequence<std::tuple_size_v<Tuple>>{});
}

template <typename T>
using ReadSlot = std::optional<std::optional<T>>;

// What the worker of a load hands back: for each record read (outer optional), the record or none when
// its file held nil; the reading stops at the first failure, which is kept.
struct LoadedRecords {
    std::tuple<ReadSlot<SessionDataData>, ReadSlot<ShopData>, ReadSlot<MOXAppSettingsData>,
               ReadSlot<MOXInGameStateData>, ReadSlot<MOXPlayerDataData>, ReadSlot<MOXStatisticsData>>
        records;
    std::exception_ptr failure;
};

template <size_t... I>
void ReadAll(JsonFileManager& manager, const std::filesystem::path& folder, LoadedRecords& out,
             std::index_sequence<I...>) {
    try {
        (
            [&] {
                using T = typename std::tuple_element_t<I, decltype(out.records)>::value_type::value_type;
                std::get<I>(out.records).emplace(manager.ReadFile<T>(T::FileStem, folder));
            }(),
            ...);
    } catch (...) {
        out.failure = std::current_exception();
    }
}

struct PendingWrite {
    size_t index;
    std::string stem;
    std::vector<uint8_t> encoding;
};

// Per write, in the order given: none when it went through, else the failure's description.
using WriteOutcome = std::vector<std::optional<std::string>>;

}  // namespace

SaveSystemService::SaveSystemService(PlayerDataSO playerDataSO)
    : _playerDataSO(std::move(playerDataSO)),
      _records(std::make_shared<SessionDataData>(), std::make_shared<::ZAV::SaveSystem::ShopData>(),
               std::make_shared<MOXAppSettingsData>(), std::make_shared<MOXInGameStateData>(),
               std::make_shared<MOXPlayerDataData>(), std::make_shared<MOXStatisticsData>()),
      _gate(std::make_unique<Engine::AsyncGate>()) {
    ForEachRecord(_records, [this](auto& record, auto index) {
        _fileNames[index] = std::string(std::decay_t<decltype(record)>::FileStem);
    });
}

SaveSystemService::~SaveSystemService() {
    _lifetime.End();
}

Engine::BackgroundWork::Guard SaveSystemService::BeginBackgroundWork() {
    auto* app = Engine::Application::Current();
    return app ? app->Background().Begin() : Engine::BackgroundWork::Guard();
}

void SaveSystemService::Awake() {
    auto* app = Engine::Application::Current();
    if (app) _persistentDataPath = app->DataFolder();
    Initialize();
    if (_playerDataSO.LoadOnStart) LoadAllData().Forget();
}

void SaveSystemService::Start() {
    auto* app = Engine::Application::Current();
    if (!app) return;
    auto& preferences = app->GetPreferences();
    if (preferences.GetInt(FIRST_SESSION_KEY, 0) != 0) return;
    FirstSession.Invoke();
    preferences.SetInt(FIRST_SESSION_KEY, 1);
    preferences.Save();
}

void SaveSystemService::OnApplicationPause(bool paused) {
    if (!paused || !_playerDataSO.SaveOnQuit) return;
    SaveAllData(ShouldTakeBackupThisSession()).Forget();
}

void SaveSystemService::Initialize() {
    auto* app = Engine::Application::Current();
    if (!app) throw std::logic_error("SaveSystemService needs a live application");
    _jsonFileManager.Initialize(std::make_shared<const EncryptionService>(
        app->GetDeviceInfo().DeviceUniqueIdentifier(), _playerDataSO.MasterPassword, _playerDataSO.IvSalt));
    if (_jsonFileManager.IsInitialized()) {
        Engine::Log::Info("File Already Exist!");
        return;
    }
    app->GetPreferences().SetInt(BACKUP_COUNTDOWN_KEY, _playerDataSO.DataBackupIntervalInSession);
    // Creating a file enciphers and syncs it, which is no work for the main thread. The creation takes
    // the gate first, so the start-up load and any save queue behind it.
    CreateMissingFilesAsync().Forget();
}

Engine::Task<> SaveSystemService::CreateMissingFilesAsync() {
    const auto life = _lifetime.Token();
    auto guard = BeginBackgroundWork();
    auto releaser = co_await _gate->WaitAsync();
    try {
        // Started outside the co_await expression: the compiler mishandles temporaries that live across it.
        auto creation = Engine::RunOnThreadPool(
            [manager = _jsonFileManager, names = _fileNames, folder = _persistentDataPath]() mutable {
                manager.CreateFile(names, folder);
                return manager;
            });
        auto created = co_await creation;
        if (life) _jsonFileManager = std::move(created);
    } catch (const std::exception& error) {
        // The load that follows then finds the files missing and answers the records' defaults.
        if (life) Engine::Log::Exception(error);
    }
}

void SaveSystemService::IsVersionChanged(ESaveDataTypes saveDataType, int32_t newVersion) {
    const std::string name(ToString(saveDataType));
    auto it = _playerDataSO.Versions.find(name);
    if (it == _playerDataSO.Versions.end()) {
        Engine::Log::Error("Version info not found for " + name + " in PlayerDataSO.");
        return;
    }
    if (it->second < newVersion) {
        OnSaveDataVersionChanged.Invoke(saveDataType, it->second, newVersion);
    } else {
        Engine::Log::Info("No version change for " + name + ". Current version: " + std::to_string(newVersion));
    }
}

void SaveSystemService::DeleteFile(ESaveDataTypes fileName) {
    _jsonFileManager.DeleteFile(fileName, _persistentDataPath);
}

bool SaveSystemService::ShouldTakeBackupThisSession() {
    auto& preferences = Engine::Application::Current()->GetPreferences();
    const int32_t interval = _playerDataSO.DataBackupIntervalInSession;
    const int32_t countdown = preferences.GetInt(BACKUP_COUNTDOWN_KEY, interval);
    if (countdown <= 1) {
        preferences.SetInt(BACKUP_COUNTDOWN_KEY, interval);
        return true;
    }
    preferences.SetInt(BACKUP_COUNTDOWN_KEY, countdown - 1);
    return false;
}

Engine::Task<> SaveSystemService::LoadAllData() {
    const auto life = _lifetime.Token();
    _isLoadingAllData = true;
    Engine::TaskCompletionSource<> completion;
    _loadCompletionSource = completion;

    std::exception_ptr failure;
    {
        auto releaser = co_await _gate->WaitAsync();
        auto reading = Engine::RunOnThreadPool([manager = _jsonFileManager, folder = _persistentDataPath]() mutable {
            LoadedRecords out;
            ReadAll(manager, folder, out, std::make_index_sequence<RECORD_COUNT>{});
            return out;
        });
        LoadedRecords loaded = co_await reading;
        if (!life) co_return;
        // Back on the main thread: only here do the live records change.
        ForEachRecord(_records, [&](auto& live, auto index) {
            using T = std::decay_t<decltype(live)>;
            auto& slot = std::get<index>(loaded.records);
            if (!slot) return;
            if (!*slot) {
                Engine::Log::Warning(std::string(RECORD_NAMES[index]) + " is null, initializing new instance");
                slot->emplace();
            }
            CopyLoadedRecord<T>(**slot, live);
            IsVersionChanged(T::Kind, live.Version);
        });
        failure = loaded.failure;
    }

    _isLoadingAllData = false;
    if (failure) {
        completion.TrySetException(failure);
        std::rethrow_exception(failure);
    }
    _isAllDataLoaded = true;
    completion.TrySetResult();
}

Engine::Task<> SaveSystemService::WaitUntilAllDataLoaded() {
    if (_isAllDataLoaded) co_return;
    if (!_isLoadingAllData) {
        co_await LoadAllData();
        co_return;
    }
    co_await _loadCompletionSource.Task();
}

Engine::Task<bool> SaveSystemService::SaveAllData(bool shouldTakeBackup) {
    const auto life = _lifetime.Token();
    auto guard = BeginBackgroundWork();
    auto releaser = co_await _gate->WaitAsync();

    // The records are read only here, on the main thread; the worker gets bytes.
    // Records are independent: one that cannot be encoded or written keeps none of the others from
    // their files.
    bool allWritten = true;
    std::vector<PendingWrite> writes;
    ForEachRecord(_records, [&](auto& record, auto index) {
        if (!record.IsDirty) return;
        if (!record.IsLoaded) {
            // Its fields are defaults, not the player's data: writing them would wipe the stored record.
            Engine::Log::Warning(std::string(std::decay_t<decltype(record)>::EntryName) +
                                 " is not loaded; its changes are not written over its file");
            allWritten = false;
            return;
        }
        try {
            writes.push_back({index, _fileNames[index], MessagePackCodec::Encode(record)});
            record.IsDirty = false;
        } catch (const std::exception& error) {
            Engine::Log::Error(std::string("Exception during SaveAllData: ") + error.what());
            allWritten = false;
        }
    });
    if (writes.empty()) co_return allWritten;

    std::vector<size_t> indices;
    for (const auto& write : writes) indices.push_back(write.index);
    auto writing = Engine::RunOnThreadPool([manager = _jsonFileManager, folder = _persistentDataPath,
                                            writes = std::move(writes), shouldTakeBackup]() mutable {
        WriteOutcome out(writes.size());
        for (size_t i = 0; i < writes.size(); ++i) {
            try {
                manager.WriteEncodedToFile(std::move(writes[i].encoding), writes[i].stem, folder, shouldTakeBackup);
            } catch (const std::exception& error) {
                out[i] = error.what();
            }
        }
        return out;
    });
    WriteOutcome outcome = co_await writing;
    if (!life) co_return false;
    for (size_t i = 0; i < outcome.size(); ++i) {
        if (!outcome[i]) continue;
        Engine::Log::Error("Exception during SaveAllData: " + *outcome[i]);
        // Its change is not on disk: the next save retries it.
        ForEachRecord(_records, [&](auto& record, auto index) {
            if (index == indices[i]) record.IsDirty = true;
        });
        allWritten = false;
    }
    co_return allWritten;
}

}  // namespace ZAV::SaveSystem
