/*
 * Turns the JSON configuration into a PlayerDataSO whose members start at their defaults and are
 * overwritten only by usable values. Load refuses an unreadable file or a document that is not an
 * object, then hands the rest to FromJson. FromJson judges the fields one by one, so a single bad
 * field does not cost the others.
 */
#include "save/config/PlayerDataSO.h"

#include "engine/core/Log.h"
#include "engine/device/FileSystem.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace ZAV::SaveSystem {

namespace {
std::string StringOr(const nlohmann::json& json, const char* key) {
    auto it = json.find(key);
    return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void WrongKind(const std::string& key, const char* kind) {
    Engine::Log::Error("[PlayerDataSO] " + key + " must be " + kind + "; keeping its default");
}

// `out` arrives holding the default and is written only for a real boolean; 1 or "true" is
// reported, and an absent key changes nothing.
void ReadBool(const nlohmann::json& json, const char* key, bool& out) {
    auto it = json.find(key);
    if (it == json.end()) return;
    if (it->is_boolean()) {
        out = it->get<bool>();
    } else {
        WrongKind(key, "true or false");
    }
}

bool IsInt32(const nlohmann::json& value) {
    // Unsigned values are compared as unsigned first: 18446744073709551615 read as int64_t would
    // become -1 and pass the range test below.
    if (value.is_number_unsigned()) return value.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX);
    // Numbers written with a fraction are refused even when whole, so 5.0 does not count as 5.
    if (!value.is_number_integer()) return false;
    const auto v = value.get<int64_t>();
    return v >= INT32_MIN && v <= INT32_MAX;
}

void ReadVersions(const nlohmann::json& json, std::map<std::string, int32_t>& out) {
    auto it = json.find("Versions");
    if (it == json.end()) return;
    if (!it->is_object()) {
        WrongKind("Versions", "an object of whole numbers");
        return;
    }
    // Entries stand alone: {"A": 2, "B": "x"} stores A as 2, reports Versions.B and leaves B out
    // of the map.
    for (const auto& [name, value] : it->items()) {
        if (IsInt32(value)) {
            out[name] = value.get<int32_t>();
        } else {
            WrongKind("Versions." + name, "a whole number");
        }
    }
}

// Editor-side descriptions of the records travel in the same asset; the game reads none of them.
const char* const KNOWN_FIELDS[] = {"LoadOnStart",     "SaveOnQuit",     "DataBackupIntervalInSession",
                                    "Versions",        "MasterPassword", "IvSalt",
                                    "CustomDataTypes", "DataDictionary", "DataEntries"};
}  // namespace

PlayerDataSO PlayerDataSO::FromJson(const nlohmann::json& json) {
    PlayerDataSO config;
    // Load has already refused such a document with an error; a direct caller gets the defaults.
    if (!json.is_object()) return config;
    config.MasterPassword = StringOr(json, "MasterPassword");
    config.IvSalt = StringOr(json, "IvSalt");
    ReadBool(json, "LoadOnStart", config.LoadOnStart);
    ReadBool(json, "SaveOnQuit", config.SaveOnQuit);
    if (auto it = json.find("DataBackupIntervalInSession"); it != json.end()) {
        if (IsInt32(*it)) {
            config.DataBackupIntervalInSession = it->get<int32_t>();
        } else {
            WrongKind("DataBackupIntervalInSession", "a whole number");
        }
    }
    ReadVersions(json, config.Versions);
    for (const auto& [key, value] : json.items()) {
        (void)value;
        // Only the field's name is logged, since the value under a misspelt key could be a secret.
        // The warning does not stop the loading.
        if (std::find(std::begin(KNOWN_FIELDS), std::end(KNOWN_FIELDS), key) == std::end(KNOWN_FIELDS)) {
            Engine::Log::Warning("[PlayerDataSO] unknown field " + key);
        }
    }
    return config;
}

std::optional<PlayerDataSO> PlayerDataSO::Load(const std::filesystem::path& file) {
    auto text = Engine::ReadFileText(file, 1u << 20);
    if (!text) {
        Engine::Log::Error("[PlayerDataSO] Cannot read " + file.string());
        return std::nullopt;
    }
    // The parser's own message quotes the text around the fault, which may be a secret: keep it out.
    nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    // Parsing runs with exceptions off, so a syntax error shows up here as a discarded value.
    if (json.is_discarded() || !json.is_object()) {
        Engine::Log::Error("[PlayerDataSO] " + file.string() + " is not a valid configuration");
        return std::nullopt;
    }
    return FromJson(json);
}

}  // namespace ZAV::SaveSystem
