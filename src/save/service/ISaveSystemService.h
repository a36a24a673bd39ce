#pragma once

#include "engine/async/Task.h"
#include "save/records/ESaveDataTypes.h"

#include <cstdint>
#include <memory>

namespace ZAV::SaveSystem {

class MOXInGameStateData;

// Waiting for, loading and saving all save records. Tasks resume on the main thread.
class ISaveSystemService {
public:
    virtual ~ISaveSystemService() = default;

    // A load of all records has finished.
    virtual bool IsAllDataLoaded() const = 0;
    // Makes the cipher and creates the missing save files.
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;
    // Compares a record's loaded version with the configured one.
    virtual void IsVersionChanged(ESaveDataTypes saveDataType, int32_t newVersion) = 0;
    virtual void DeleteFile(ESaveDataTypes fileName) = 0;
    // Writes every dirty record, with backups when asked. True when every dirty record reached its file;
    // a record that did not stays dirty for the next save.
    virtual Engine::Task<bool> SaveAllData(bool shouldTakeBackup) = 0;
    // Reads all six records into the live records.
    virtual Engine::Task<> LoadAllData() = 0;
    // Completes when all records are loaded, loading them if no load has run or is running.
    virtual Engine::Task<> WaitUntilAllDataLoaded() = 0;
    // The live record of a match in progress; null until the service has made its records.
    virtual const std::shared_ptr<MOXInGameStateData>& MOXInGameStateSaveData() const = 0;
};

}  // namespace ZAV::SaveSystem
