#pragma once
// The game's sound clips, each named by its asset key; an empty key means no clip.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ZAV::Runtime::Core {

struct AudioConfigSO {
    // Relative to the asset folder.
    static constexpr std::string_view ASSET_PATH = "config/AudioConfigSO.json";

    std::string MenuMusic;
    std::string GameplayMusic;
    std::string Ambient;
    std::string ShipSound;
    std::string ClickSound;
    std::string PickSound;
    std::string PutSound;
    std::string MOXTileClickSound;
    std::string MOXFlyingScoreSound;
    std::string MOXDiceRollSound;
    std::string MOXBustedSound;
    std::string MOXScoreCommitSound;
    std::string BlastLow;
    std::string BlastMid;
    std::string BlastFull;
    std::string End_NewRecord_Confetti;
    std::string End_Positive_Fx;
    std::string End_Negative_Fx;
    std::string End_Point_Counter_Max;
    std::string End_Point_Counter_Finish;
    // Index 0 for a combo of 1, up to index 7 for a combo of 8 and more.
    std::vector<std::string> ComboSounds;
    // Interface feedback, played by index.
    std::vector<std::string> InterfaceSounds;

    bool operator==(const AudioConfigSO&) const = default;

    // Throw ZAV::Runtime::Utils::ConfigError naming the file and the field at fault.
    static AudioConfigSO Parse(std::string_view jsonText, const std::string& source);
    static AudioConfigSO Load(const std::filesystem::path& file);
};

}  // namespace ZAV::Runtime::Core
