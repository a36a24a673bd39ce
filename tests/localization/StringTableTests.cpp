// The shipped string tables: each reads, holds exactly the keys of en-US, and keeps every placeholder and
// rich-text tag of the English text, so that no screen shows a raw key or loses a number or an icon.

#include "config/ConfigError.h"
#include "config/ConfigReader.h"
#include "localization/LocalizationManager.h"
#include "localization/LocalizationTestHost.h"
#include "support/SceneHost.h"
#include "ui/TabButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

namespace {

using ZAV::Localization::LocalizationManager;
using Data = LocalizationManager::LocalizationData;

const std::filesystem::path TABLES = std::filesystem::path(DICEGAME_SOURCE_DIR) / "assets/localization";
const char* SHIPPED[] = {"en-US", "de-DE", "tr-TR"};

Data Load(const std::string& code) {
    const auto file = TABLES / (code + ".json");
    return LocalizationManager::ParseTable(ZAV::Runtime::Utils::ConfigReader::ReadFile(file), file.string());
}

// "{0}", "{1:00}" and tags such as "<sprite=0 tint=1>", each with its count.
std::multiset<std::string> Markers(const std::string& text) {
    static const std::regex marker(R"(\{[0-9]+(:[^}]*)?\}|<[^>]+>|\\n|\\r\\n)");
    std::multiset<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), marker); it != std::sregex_iterator(); ++it) {
        found.insert(it->str());
    }
    return found;
}

std::string Show(const std::multiset<std::string>& markers) {
    std::string out;
    for (const auto& m : markers) out += m + " ";
    return out;
}

TEST(StringTables, EveryTableMatchesEnglishKeysPlaceholdersAndTags) {
    const Data english = Load("en-US");
    ASSERT_TRUE(english.items.count(LocalizationManager::MISSING_TEXT_KEY));
    for (const char* code : SHIPPED) {
        const Data table = Load(code);
        for (const auto& [key, text] : english.items) {
            auto it = table.items.find(key);
            if (it == table.items.end()) {
                ADD_FAILURE() << code << " lacks " << key;
                continue;
            }
            EXPECT_EQ(Show(Markers(it->second)), Show(Markers(text))) << code << " " << key << ": " << it->second;
            if (key != LocalizationManager::MISSING_TEXT_KEY) {
                EXPECT_FALSE(it->second.empty()) << code << " " << key;
            }
        }
        for (const auto& [key, text] : table.items) {
            EXPECT_TRUE(english.items.count(key)) << code << " has " << key << ", which en-US lacks";
        }
    }
}

TEST(StringTables, TheTabTitlesAndPlayerNameAreThere) {
    const Data english = Load("en-US");
    for (const char* title : {"Home", "Daily", "Weekly", "Shop", "Album", "Events", "Rankings"}) {
        const auto key = ZAV::Runtime::Services::TabButton::ResolveTitleLocalizationKey(title);
        ASSERT_TRUE(key);
        EXPECT_TRUE(english.items.count(*key)) << *key;
    }
    EXPECT_TRUE(english.items.count("ui_default_player_name"));
}

TEST(StringTables, TheShippedCatalogueServesEveryTableThroughTheManager) {
    TestSupport::SceneHost app;
    LocalizationManager::Configure({DICEGAME_DEFAULT_ASSET_DIR, nullptr, [](const char* name) -> const char* {
                                        return std::string_view(name) == "LANG" ? "tr_TR.UTF-8" : nullptr;
                                    }});
    EXPECT_EQ(LocalizationManager::GetLocalizedText("ui_tab_home"), "Ana Sayfa");
    ASSERT_NE(LocalizationManager::CurrentFont(), nullptr);
    LocalizationManager::ChangeLanguage(LocalizationManager::Language::German);
    EXPECT_EQ(LocalizationManager::GetLocalizedText("ui_round"), "Runde {0}/{1}");
    EXPECT_EQ(LocalizationManager::GetLocalizedText("ui_insufficient_funds_message"),
              "Dafür brauchst du mehr Gold.\nIm Shop bekommst du Nachschub!");
    LocalizationManager::Configure({});
}

TEST(StringTables, TheReaderNamesTheFileOfABrokenTable) {
    const struct {
        const char* json;
        const char* message;
    } cases[] = {
        {"[1]", "x.json: expected a JSON object at the top level"},
        {R"({"other": {}})", "x.json: the string table has no \"items\" object"},
        {R"({"items": []})", "x.json: field 'items' must be an object of texts, found an array"},
        {R"({"items": {"a": null}})", "x.json: field 'items.a' must be a text, found null"},
        {"{\"items\": {\"a\": ", "x.json: not valid JSON"},
    };
    for (const auto& c : cases) {
        try {
            LocalizationManager::ParseTable(c.json, "x.json");
            ADD_FAILURE() << c.json;
        } catch (const ZAV::Runtime::Utils::ConfigError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
