// Configuration files are authored by hand: whatever bytes they hold, reading them either gives an asset or a
// ConfigError, never a crash or another kind of failure.

#include "config/AudioConfigSO.h"
#include "config/ConfigError.h"
#include "config/DiceLibrarySO.h"
#include "config/EconomyConfigSO.h"
#include "config/ProgressionConfigSO.h"
#include "engine/core/Log.h"
#include "save/config/PlayerDataSO.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    using ZAV::Runtime::Utils::ConfigError;
    try {
        ZAV::Runtime::Core::EconomyConfigSO::Parse(text, "fuzz.json");
    } catch (const ConfigError&) {
    }
    try {
        const auto progression = ZAV::Runtime::Core::ProgressionConfigSO::Parse(text, "fuzz.json");
        for (int level : {-1, 0, 1, 2, progression.MaxLevel, 2147483647}) {
            progression.GetXPRequiredForLevel(level);
            progression.GetTotalXPForLevel(level);
        }
    } catch (const ConfigError&) {
    }
    try {
        const auto library = ZAV::Runtime::Core::DiceLibrarySO::Parse(text, "fuzz.json");
        for (int32_t i = -1; i <= library.Count(); ++i) library.GetDice(i);
    } catch (const ConfigError&) {
    }
    try {
        ZAV::Runtime::Core::AudioConfigSO::Parse(text, "fuzz.json");
    } catch (const ConfigError&) {
    }
    // The save settings never refuse: a bad field keeps its default.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_discarded()) ZAV::SaveSystem::PlayerDataSO::FromJson(json);
    return 0;
}
