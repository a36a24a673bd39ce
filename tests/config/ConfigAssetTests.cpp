/*
 * Checks the JSON config assets from two sides: the files shipped in the source tree must load
 * without warnings and hold sensible values, and short inline texts drive the parsers through
 * defaults, bad input and unknown fields. Load reads a path, while Parse takes a text and the name
 * to quote in messages. Bad input surfaces as a ConfigError, an unknown field only as a warning
 * held by a LogCapture. The last tests leave JSON aside and check dice lookup and level arithmetic
 * on objects built in code.
 */
#include "config/AudioConfigSO.h"
#include "config/ConfigError.h"
#include "config/DiceLibrarySO.h"
#include "config/EconomyConfigSO.h"
#include "config/ProgressionConfigSO.h"
#include "engine/core/Log.h"
#include "menus/shop/ShopConfigSO.h"
#include "support/BuildPaths.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace ZAV::Runtime::Core;
using ZAV::Runtime::Utils::ConfigError;

std::filesystem::path ShippedAsset(std::string_view relative) {
    return std::filesystem::path(TestPaths::SourceDir()) / "assets" / relative;
}

TEST(ConfigAssets, ShippedFilesLoadCleanlyAndMakeAPlayableEconomy) {
    // The capture has to exist before the first Load, because the warning count below covers only
    // what is logged while it lives.
    Engine::LogCapture log;
    const auto economy = EconomyConfigSO::Load(ShippedAsset(EconomyConfigSO::ASSET_PATH));
    const auto progression = ProgressionConfigSO::Load(ShippedAsset(ProgressionConfigSO::ASSET_PATH));
    const auto library = DiceLibrarySO::Load(ShippedAsset(DiceLibrarySO::ASSET_PATH));
    const auto audio = AudioConfigSO::Load(ShippedAsset(AudioConfigSO::ASSET_PATH));
    EXPECT_EQ(log.Count(Engine::LogKind::Warning), 0u) << "a shipped file has a misspelt field";

    // The four checks give 0 < lose < win and 0 < reroll < win: a lost match still pays, a win
    // pays more, and one win buys a reroll with gold left over.
    EXPECT_GT(economy.LoseGoldReward, 0);
    EXPECT_GT(economy.WinGoldReward, economy.LoseGoldReward);
    EXPECT_GT(economy.RerollPriceGold, 0);
    EXPECT_LT(economy.RerollPriceGold, economy.WinGoldReward);

    // ASSERT, not EXPECT: the lines below index the list, so a short one must end the test here
    // instead of being read past its end.
    ASSERT_GE(library.Count(), 6);
    EXPECT_LE(library.Dice()[0].Price, 0) << "the first face is free";
    // Starts at 1 because each price is compared with the one before it; the strict rise also
    // rules out two faces at the same price.
    for (int32_t i = 1; i < library.Count(); ++i) {
        EXPECT_GT(library.Dice()[i].Price, library.Dice()[i - 1].Price) << "face " << i;
        EXPECT_FALSE(library.Dice()[i].MenuImage.empty());
        EXPECT_FALSE(library.Dice()[i].DiceTexture.empty());
    }
    EXPECT_GE(progression.MaxLevel, 2);
    EXPECT_FALSE(audio.MOXDiceRollSound.empty());
}

// An absent or null field reads as the asset's own default, whatever that default is.
TEST(ConfigAssets, AbsentFieldsTakeTheirDefaults) {
    // The expected object starts from the defaults with one field changed, so the comparison
    // covers the untouched fields along with the parsed one.
    EconomyConfigSO economy;
    economy.WinGoldReward = 7;
    EXPECT_TRUE(EconomyConfigSO::Parse(R"({"WinGoldReward": 7})", "economy.json") == economy);
    EXPECT_TRUE(EconomyConfigSO::Parse("{}", "economy.json") == EconomyConfigSO{});

    EXPECT_TRUE(ProgressionConfigSO::Parse(R"({"MaxLevel": null})", "progression.json") == ProgressionConfigSO{});

    EXPECT_EQ(DiceLibrarySO::Parse("{}", "dice.json").Count(), 0);
    // An empty object inside the list still counts as one face with default values, whereas a
    // missing list gives no faces.
    const auto dice = DiceLibrarySO::Parse(R"({"_dice": [{}]})", "dice.json");
    ASSERT_EQ(dice.Count(), 1);
    EXPECT_EQ(*dice.GetDice(0), DiceInfo{});

    AudioConfigSO audio;
    audio.ClickSound = "audio/click";
    EXPECT_TRUE(AudioConfigSO::Parse(R"({"ClickSound": "audio/click"})", "audio.json") == audio);
}

// One bad text, the parser to give it to, and the words its error message must begin with.
struct MalformedCase {
    std::function<void(std::string_view, const std::string&)> parse;
    std::string json;
    std::string expectedMessage;
};

TEST(ConfigAssets, MalformedFilesFailWithTheFileAndFieldNamed) {
    // The wrappers drop the parsed config, so parsers with different result types fit the one
    // signature in MalformedCase.
    auto economy = [](std::string_view t, const std::string& s) { EconomyConfigSO::Parse(t, s); };
    auto progression = [](std::string_view t, const std::string& s) { ProgressionConfigSO::Parse(t, s); };
    auto dice = [](std::string_view t, const std::string& s) { DiceLibrarySO::Parse(t, s); };
    auto audio = [](std::string_view t, const std::string& s) { AudioConfigSO::Parse(t, s); };
    auto shop = [](std::string_view t, const std::string& s) { UI::Shop::ShopConfigSO::Parse(t, s); };
    // Some numbers are chosen for their size: 1e500 is beyond a double and counts as broken JSON,
    // 3000000000 is above the 32-bit maximum 2147483647, and 18446744073709551615 is above the
    // signed 64-bit maximum. Field paths count array entries from 0, so '_dice[1].Price' names the
    // second face.
    const std::vector<MalformedCase> cases = {
        {economy, R"({"WinGoldReward": 10,)", "f.json: not valid JSON"},
        {economy, R"([1, 2])", "f.json: expected a JSON object at the top level"},
        {economy, R"({"RerollPriceGold": 1e500})", "f.json: not valid JSON"},
        {economy, R"({"WinGoldReward": "100"})",
         "f.json: field 'WinGoldReward' must be a 32-bit integer, found a text"},
        {economy, R"({"RerollPriceGold": 2.5})",
         "f.json: field 'RerollPriceGold' must be a 32-bit integer, found the number 2.5"},
        {economy, R"({"WinGoldReward": 3000000000})", "f.json: field 'WinGoldReward' must be a 32-bit integer"},
        {economy, R"({"LoseGoldReward": -1})", "f.json: field 'LoseGoldReward' must be at least 0, found -1"},
        {economy, R"({"LivesRefillRewardAmount": 0})", "f.json: field 'LivesRefillRewardAmount' must be at least 1"},
        {economy, R"({"UseDebugBoosterAmounts": 1})", "f.json: field 'UseDebugBoosterAmounts' must be true or false"},
        {progression, R"({"BaseXPPerLevel": 0})", "f.json: field 'BaseXPPerLevel' must be at least 1, found 0"},
        {progression, R"({"MaxLevel": 0})", "f.json: field 'MaxLevel' must be at least 1"},
        {dice, R"({"_dice": {}})", "f.json: field '_dice' must be an array of objects"},
        {dice, R"({"_dice": [{}, 5]})", "f.json: field '_dice[1]' must be an object"},
        {dice, R"({"_dice": [{"Price": 10}, {"Price": "free"}]})",
         "f.json: field '_dice[1].Price' must be a 64-bit integer"},
        {dice, R"({"_dice": [{"Price": 18446744073709551615}]})",
         "f.json: field '_dice[0].Price' must be a 64-bit integer"},
        {dice, R"({"_dice": [{"MenuImage": 3}]})", "f.json: field '_dice[0].MenuImage' must be a text"},
        {audio, R"({"ComboSounds": ["a", 1]})", "f.json: field 'ComboSounds[1]' must be a text"},
        {audio, R"({"MenuMusic": ["a"]})", "f.json: field 'MenuMusic' must be a text, found an array"},
        {shop, R"({"_promotionalItems": [{"PromoType": 4}, {"PromoType": -1}]})",
         "f.json: field '_promotionalItems[1].PromoType' must be at least 0, found -1"},
        {shop, R"({"_goldItems": [{"GoldAmount": true}]})",
         "f.json: field '_goldItems[0].GoldAmount' must be a 32-bit integer, found a boolean"},
    };
    for (const auto& c : cases) {
        try {
            c.parse(c.json, "f.json");
            // Reached only when the parser returned normally; without it an accepted text would
            // pass unnoticed.
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const ConfigError& e) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. An expected text may therefore stop before a detail such as ", found 0".
            EXPECT_EQ(std::string(e.what()).rfind(c.expectedMessage, 0), 0u) << e.what();
        }
    }
}

TEST(ConfigAssets, AMissingFileIsNamedAndAnUnknownFieldIsReported) {
    const auto missing = std::filesystem::temp_directory_path() / "no-such-dir" / "EconomyConfigSO.json";
    try {
        EconomyConfigSO::Load(missing);
        ADD_FAILURE() << "loaded a missing file";
    } catch (const ConfigError& e) {
        EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
    }

    // Created after the failed load, so it holds only what the two parses below report.
    Engine::LogCapture log;
    // A misspelt key does not fail the parse: the real field keeps its default 0 and the warning
    // quotes the key as written.
    const auto economy = EconomyConfigSO::Parse(R"({"WinGoldRewrd": 100})", "economy.json");
    EXPECT_EQ(economy.WinGoldReward, 0);
    EXPECT_TRUE(log.Contains(Engine::LogKind::Warning,
                             "[ConfigReader] economy.json: unknown field 'WinGoldRewrd' is ignored."));
    DiceLibrarySO::Parse(R"({"_dice": [{"Prise": 5}]})", "dice.json");
    EXPECT_TRUE(
        log.Contains(Engine::LogKind::Warning, "[ConfigReader] dice.json: unknown field '_dice[0].Prise' is ignored."));
}

TEST(DiceLibrary, GetDiceGivesNoneOutsideTheList) {
    const DiceLibrarySO library({{"a", "a", 0}, {"b", "b", 10}});
    // With two faces only 0 and 1 are valid. 2 is the first index past the end, and the two
    // extremes would expose a range check that wraps.
    for (int32_t index : {-1, 2, INT32_MIN, INT32_MAX}) EXPECT_EQ(library.GetDice(index), nullptr) << index;
    ASSERT_NE(library.GetDice(1), nullptr);
    EXPECT_EQ(library.GetDice(1)->Price, 10);
}

TEST(ProgressionConfig, ExperienceTableFollowsTheLevelRule) {
    const ProgressionConfigSO defaults;
    // level -> (needed to leave it, total from level 1 to reach it)
    const std::vector<std::tuple<int, int, int>> table = {
        {-3, 100, 0}, {0, 100, 0}, {1, 100, 0}, {2, 125, 100}, {3, 150, 225}, {4, 175, 375}, {10, 325, 1800},
    };
    for (const auto& [level, required, total] : table) {
        EXPECT_EQ(defaults.GetXPRequiredForLevel(level), required) << "level " << level;
        EXPECT_EQ(defaults.GetTotalXPForLevel(level), total) << "level " << level;
    }
    // The total to reach a level is the sum of the needs of the levels below it.
    int sum = 0;
    // The comparison comes before the addition, because at that point sum holds the needs of
    // levels 1 to level - 1, which is 0 for level 1.
    for (int level = 1; level < 60; ++level) {
        EXPECT_EQ(defaults.GetTotalXPForLevel(level), sum) << "level " << level;
        sum += defaults.GetXPRequiredForLevel(level);
    }
    EXPECT_EQ(defaults.GetXPReward(true), 50);
    EXPECT_EQ(defaults.GetXPReward(false), 20);

    // Without an increase the need stays constant, so reaching level 5 takes four steps of 40, or
    // 160.
    ProgressionConfigSO flat;
    flat.BaseXPPerLevel = 40;
    flat.XPPerLevelIncrease = 0;
    EXPECT_EQ(flat.GetXPRequiredForLevel(9), 40);
    EXPECT_EQ(flat.GetTotalXPForLevel(5), 160);

    // Absurd levels saturate instead of wrapping into negative needs.
    EXPECT_EQ(defaults.GetXPRequiredForLevel(INT_MAX), INT_MAX);
    // The need alone would be 100 + 2147483646 * 25, about 53.7 billion, and the total is larger
    // still, so both stop at INT_MAX.
    EXPECT_EQ(defaults.GetTotalXPForLevel(INT_MAX), INT_MAX);
}

}  // namespace
