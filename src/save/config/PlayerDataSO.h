#pragma once
// The save configuration asset (assets/config/PlayerDataSO.json).

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace ZAV::SaveSystem {

struct PlayerDataSO {
    // Keys of the save payload cipher. Existing save files decipher only under the values they were
    // written with, so these are settings, not code; they are never logged.
    std::string MasterPassword;
    std::string IvSalt;

    static PlayerDataSO FromJson(const nlohmann::json& json);
    // None when the file is missing or is not valid JSON (logged without its content).
    static std::optional<PlayerDataSO> Load(const std::filesystem::path& file);
};

}  // namespace ZAV::SaveSystem
