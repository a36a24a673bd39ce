#include "config/AudioConfigSO.h"

#include "config/ConfigReader.h"

namespace ZAV::Runtime::Core {

AudioConfigSO AudioConfigSO::Parse(std::string_view jsonText, const std::string& source) {
    Utils::ConfigReader reader(jsonText, source);
    AudioConfigSO c;
    c.MenuMusic = reader.String("MenuMusic");
    c.GameplayMusic = reader.String("GameplayMusic");
    c.Ambient = reader.String("Ambient");
    c.ShipSound = reader.String("ShipSound");
    c.ClickSound = reader.String("ClickSound");
    c.PickSound = reader.String("PickSound");
    c.PutSound = reader.String("PutSound");
    c.MOXTileClickSound = reader.String("MOXTileClickSound");
    c.MOXFlyingScoreSound = reader.String("MOXFlyingScoreSound");
    c.MOXDiceRollSound = reader.String("MOXDiceRollSound");
    c.MOXBustedSound = reader.String("MOXBustedSound");
    c.MOXScoreCommitSound = reader.String("MOXScoreCommitSound");
    c.BlastLow = reader.String("BlastLow");
    c.BlastMid = reader.String("BlastMid");
    c.BlastFull = reader.String("BlastFull");
    c.End_NewRecord_Confetti = reader.String("End_NewRecord_Confetti");
    c.End_Positive_Fx = reader.String("End_Positive_Fx");
    c.End_Negative_Fx = reader.String("End_Negative_Fx");
    c.End_Point_Counter_Max = reader.String("End_Point_Counter_Max");
    c.End_Point_Counter_Finish = reader.String("End_Point_Counter_Finish");
    c.ComboSounds = reader.StringList("ComboSounds");
    c.InterfaceSounds = reader.StringList("InterfaceSounds");
    reader.WarnUnknownFields();
    return c;
}

AudioConfigSO AudioConfigSO::Load(const std::filesystem::path& file) {
    return Parse(Utils::ConfigReader::ReadFile(file), file.string());
}

}  // namespace ZAV::Runtime::Core
