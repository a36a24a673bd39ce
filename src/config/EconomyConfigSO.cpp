#include "config/EconomyConfigSO.h"

#include "config/ConfigReader.h"

namespace ZAV::Runtime::Core {

EconomyConfigSO EconomyConfigSO::Parse(std::string_view jsonText, const std::string& source) {
    Utils::ConfigReader reader(jsonText, source);
    EconomyConfigSO c;
    c.WinGoldReward = reader.Int32("WinGoldReward", c.WinGoldReward, 0);
    c.LoseGoldReward = reader.Int32("LoseGoldReward", c.LoseGoldReward, 0);
    c.ReviveFeeGold = reader.Int32("ReviveFeeGold", c.ReviveFeeGold, 0);
    c.RerollPriceGold = reader.Int32("RerollPriceGold", c.RerollPriceGold, 0);
    c.LivesRefillFeeGold = reader.Int32("LivesRefillFeeGold", c.LivesRefillFeeGold, 0);
    c.LivesRefillRewardAmount = reader.Int32("LivesRefillRewardAmount", c.LivesRefillRewardAmount, 1);
    c.LivesWatchAdRewardAmount = reader.Int32("LivesWatchAdRewardAmount", c.LivesWatchAdRewardAmount, 1);
    c.RotatorBoosterPriceGold = reader.Int32("RotatorBoosterPriceGold", c.RotatorBoosterPriceGold, 0);
    c.CrusherBoosterPriceGold = reader.Int32("CrusherBoosterPriceGold", c.CrusherBoosterPriceGold, 0);
    c.DestroyerBoosterPriceGold = reader.Int32("DestroyerBoosterPriceGold", c.DestroyerBoosterPriceGold, 0);
    c.StackerBoosterPriceGold = reader.Int32("StackerBoosterPriceGold", c.StackerBoosterPriceGold, 0);
    c.UseDebugBoosterAmounts = reader.Bool("UseDebugBoosterAmounts", c.UseDebugBoosterAmounts);
    c.DebugRotatorBoosterAmount = reader.Int32("DebugRotatorBoosterAmount", c.DebugRotatorBoosterAmount, 0);
    c.DebugCrusherBoosterAmount = reader.Int32("DebugCrusherBoosterAmount", c.DebugCrusherBoosterAmount, 0);
    c.DebugDestroyerBoosterAmount = reader.Int32("DebugDestroyerBoosterAmount", c.DebugDestroyerBoosterAmount, 0);
    c.DebugStackerBoosterAmount = reader.Int32("DebugStackerBoosterAmount", c.DebugStackerBoosterAmount, 0);
    reader.WarnUnknownFields();
    return c;
}

EconomyConfigSO EconomyConfigSO::Load(const std::filesystem::path& file) {
    return Parse(Utils::ConfigReader::ReadFile(file), file.string());
}

}  // namespace ZAV::Runtime::Core
