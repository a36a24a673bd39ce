/*
 * Fills an audio configuration from JSON, handing each member to a ConfigReader under a key spelt
 * like the member. Load reads the file and passes its path on to Parse, so errors and warnings can
 * name it.
 */
#include "config/AudioConfigSO.h"

#include "config/ConfigReader.h"

namespace ZAV::Runtime::Core {

AudioConfigSO AudioConfigSO::Parse(std::string_view jsonText, const std::string& source) {
    Utils::ConfigReader reader(jsonText, source);
    // The members start empty and serve as their own defaults, so an absent or null key leaves its
    // clip empty.
    AudioConfigSO c;
    reader.Read("MenuMusic", c.MenuMusic);
    reader.Read("GameplayMusic", c.GameplayMusic);
    reader.Read("Ambient", c.Ambient);
    reader.Read("ShipSound", c.ShipSound);
    reader.Read("ClickSound", c.ClickSound);
    reader.Read("PickSound", c.PickSound);
    reader.Read("PutSound", c.PutSound);
    reader.Read("MOXTileClickSound", c.MOXTileClickSound);
    reader.Read("MOXFlyingScoreSound", c.MOXFlyingScoreSound);
    reader.Read("MOXDiceRollSound", c.MOXDiceRollSound);
    reader.Read("MOXBustedSound", c.MOXBustedSound);
    reader.Read("MOXScoreCommitSound", c.MOXScoreCommitSound);
    reader.Read("BlastLow", c.BlastLow);
    reader.Read("BlastMid", c.BlastMid);
    reader.Read("BlastFull", c.BlastFull);
    reader.Read("End_NewRecord_Confetti", c.End_NewRecord_Confetti);
    reader.Read("End_Positive_Fx", c.End_Positive_Fx);
    reader.Read("End_Negative_Fx", c.End_Negative_Fx);
    reader.Read("End_Point_Counter_Max", c.End_Point_Counter_Max);
    reader.Read("End_Point_Counter_Finish", c.End_Point_Counter_Finish);
    reader.Read("ComboSounds", c.ComboSounds);
    reader.Read("InterfaceSounds", c.InterfaceSounds);
    // Must follow the last read: a field read below this line would still be reported as unknown.
    reader.WarnUnknownFields();
    return c;
}

AudioConfigSO AudioConfigSO::Load(const std::filesystem::path& file) {
    return Parse(Utils::ConfigReader::ReadFile(file), file.string());
}

}  // namespace ZAV::Runtime::Core
