#include "save/config/PlayerDataSO.h"

#include "engine/core/Log.h"
#include "engine/device/FileSystem.h"

#include <nlohmann/json.hpp>

namespace ZAV::SaveSystem {

namespace {
std::string StringOr(const nlohmann::json& json, const char* key) {
    auto it = json.find(key);
    return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

PlayerDataSO PlayerDataSO::FromJson(const nlohmann::json& json) {
    PlayerDataSO config;
    if (!json.is_object()) return config;
    config.MasterPassword = StringOr(json, "MasterPassword");
    config.IvSalt = StringOr(json, "IvSalt");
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
    if (json.is_discarded() || !json.is_object()) {
        Engine::Log::Error("[PlayerDataSO] " + file.string() + " is not a valid configuration");
        return std::nullopt;
    }
    return FromJson(json);
}

}  // namespace ZAV::SaveSystem
