#pragma once
// The save configuration asset (assets/config/PlayerDataSO.json).

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace ZAV::SaveSystem {

struct PlayerDataSO {
    // Start loading all records as soon as the save service exists.
    bool LoadOnStart = true;
    // Write the dirty records when the app is paused.
    bool SaveOnQuit = true;
    // Backups are written at every this-many-th pause save of a run.
    int32_t DataBackupIntervalInSession = 5;
    // Configured data version per record, keyed by the record kind's name (for example "MOXPlayerData").
    std::map<std::string, int32_t> Versions;

    // Keys of the save payload cipher. Existing save files decipher only under the values they were
    // written with, so these are settings, not code; they are never logged.
    std::string MasterPassword;
    std::string IvSalt;

    // A field of the wrong kind keeps its default and is reported; unknown fields are reported too.
    static PlayerDataSO FromJson(const nlohmann::json& json);
    // None when the file is missing or is not valid JSON (logged without its content).
    static std::optional<PlayerDataSO> Load(const std::filesystem::path& file);
};

}  // namespace ZAV::SaveSystem
