/*
 * Builds the economy settings from JSON, one named field at a time. Load reads the file and hands
 * text and path to Parse, which fills a fresh object and returns it by value.
 */
#include "config/EconomyConfigSO.h"

#include "config/ConfigReader.h"

namespace ZAV::Runtime::Core {

EconomyConfigSO EconomyConfigSO::Parse(std::string_view jsonText, const std::string& source) {
    Utils::ConfigReader reader(jsonText, source);
    // Starts with the header's initial values, so each field holds a defined number before its
    // read.
    EconomyConfigSO c;
    reader.Read("WinGoldReward", c.WinGoldReward, 0);
    reader.Read("LoseGoldReward", c.LoseGoldReward, 0);
    reader.Read("ReviveFeeGold", c.ReviveFeeGold, 0);
    reader.Read("RerollPriceGold", c.RerollPriceGold, 0);
    reader.Read("LivesRefillFeeGold", c.LivesRefillFeeGold, 0);
    // The two lives amounts pass 1 as the last argument, where the gold amounts pass 0.
    reader.Read("LivesRefillRewardAmount", c.LivesRefillRewardAmount, 1);
    reader.Read("LivesWatchAdRewardAmount", c.LivesWatchAdRewardAmount, 1);
    reader.Read("RotatorBoosterPriceGold", c.RotatorBoosterPriceGold, 0);
    reader.Read("CrusherBoosterPriceGold", c.CrusherBoosterPriceGold, 0);
    reader.Read("DestroyerBoosterPriceGold", c.DestroyerBoosterPriceGold, 0);
    reader.Read("StackerBoosterPriceGold", c.StackerBoosterPriceGold, 0);
    reader.Read("UseDebugBoosterAmounts", c.UseDebugBoosterAmounts);
    reader.Read("DebugRotatorBoosterAmount", c.DebugRotatorBoosterAmount, 0);
    reader.Read("DebugCrusherBoosterAmount", c.DebugCrusherBoosterAmount, 0);
    reader.Read("DebugDestroyerBoosterAmount", c.DebugDestroyerBoosterAmount, 0);
    reader.Read("DebugStackerBoosterAmount", c.DebugStackerBoosterAmount, 0);
    // Stays after the last Read, when every known name has been asked for.
    reader.WarnUnknownFields();
    return c;
}

EconomyConfigSO EconomyConfigSO::Load(const std::filesystem::path& file) {
    return Parse(Utils::ConfigReader::ReadFile(file), file.string());
}

}  // namespace ZAV::Runtime::Core
