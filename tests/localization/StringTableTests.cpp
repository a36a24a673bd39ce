// The shipped string tables: each reads, holds exactly the keys of en-US, and keeps every placeholder and
// rich-text tag of the English text, so that no screen shows a raw key or loses a number or an icon.

#include "config/ConfigError.h"
#include "config/ConfigReader.h"
#include "localization/LocalizationManager.h"
#include "localization/LocalizationTestHost.h"
#include "support/BuildPaths.h"
#include "support/SceneHost.h"
#include "ui/tabs/TabButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace {

using ZAV::Localization::LocalizationManager;
using Data = LocalizationManager::LocalizationData;

// Read from the source tree, so a failure points at the file to edit.
const std::filesystem::path TABLES = std::filesystem::path(TestPaths::SourceDir()) / "assets/localization";
const char* SHIPPED[] = {"en-US", "de-DE", "tr-TR"};

// Uses the game's own reader and parser, so a malformed table fails with the parser's message and
// the path of its file.
Data Load(const std::string& code) {
    const auto file = TABLES / (code + ".json");
    return LocalizationManager::ParseTable(ZAV::Runtime::Utils::ConfigReader::ReadFile(file), file.string());
}

// "{0}", "{1:00}", tags such as "<sprite=0 tint=1>" and written line breaks, each with its count. A plain
// scan rather than <regex>, which g++ 12 under the sanitizers reports false warnings in.
std::multiset<std::string> Markers(const std::string& text) {
    // A multiset keeps repeats but not positions: a translation may turn "{0}/{1}" into "{1}/{0}",
    // but may not drop or double either.
    std::multiset<std::string> found;
    size_t i = 0;
    while (i < text.size()) {
        // Stays npos unless a complete marker starts at i; the end is exclusive.
        size_t end = std::string::npos;
        if (text[i] == '{') {
            // At least one digit is required, so "{}" and "{name}" count as plain text. For
            // "{1:00}" j passes the 1, meets the colon and runs on to the closing brace.
            size_t j = i + 1;
            while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
            if (j > i + 1 && j < text.size() && text[j] == ':') {
                while (j < text.size() && text[j] != '}') ++j;
            }
            if (j > i + 1 && j < text.size() && text[j] == '}') end = j + 1;
        } else if (text[i] == '<') {
            // A "<" with no later ">" is plain text, and so is an empty "<>".
            const size_t close = text.find('>', i + 1);
            if (close != std::string::npos && close > i + 1) end = close + 1;
        } else if (text.compare(i, 2, "\\n") == 0) {
            // This is a backslash followed by the letter n, two characters as written in the text,
            // not a real line feed. Near the end of the text compare looks at what is left and
            // simply does not match.
            end = i + 2;
        } else if (text.compare(i, 4, "\\r\\n") == 0) {
            end = i + 4;
        }
        if (end == std::string::npos) {
            ++i;
            continue;
        }
        found.insert(text.substr(i, end - i));
        // Continues behind the marker, so nothing inside it is counted a second time.
        i = end;
    }
    return found;
}

// Iteration is sorted, so equal sets give equal strings, and a failure prints readable markers.
std::string Show(const std::multiset<std::string>& markers) {
    std::string out;
    for (const auto& m : markers) out += m + " ";
    return out;
}

TEST(StringTables, EveryTableMatchesEnglishKeysPlaceholdersAndTags) {
    const Data english = Load("en-US");
    // The comparison below exempts this key from the check for empty texts, so its presence is
    // made sure of first.
    ASSERT_TRUE(english.items.count(LocalizationManager::MISSING_TEXT_KEY));
    // English is compared with itself as well, which is how its own empty texts are found.
    for (const char* code : SHIPPED) {
        const Data table = Load(code);
        for (const auto& [key, text] : english.items) {
            auto it = table.items.find(key);
            if (it == table.items.end()) {
                ADD_FAILURE() << code << " lacks " << key;
                // Goes on after a missing key, so one run lists all the gaps.
                continue;
            }
            EXPECT_EQ(Show(Markers(it->second)), Show(Markers(text))) << code << " " << key << ": " << it->second;
            if (key != LocalizationManager::MISSING_TEXT_KEY) {
                EXPECT_FALSE(it->second.empty()) << code << " " << key;
            }
        }
        // The loop above finds keys a table lacks; this one finds keys it has in excess.
        for (const auto& [key, text] : table.items) {
            EXPECT_TRUE(english.items.count(key)) << code << " has " << key << ", which en-US lacks";
        }
    }
}

TEST(StringTables, TheTabTitlesAndPlayerNameAreThere) {
    const Data english = Load("en-US");
    for (const char* title : {"Home", "Daily", "Weekly", "Shop", "Album", "Events", "Rankings", "Dice"}) {
        const auto key = ZAV::Runtime::Services::TabButton::ResolveTitleLocalizationKey(title);
        // An unknown title gives no key, and the lines below dereference it, so the test must stop
        // here.
        ASSERT_TRUE(key);
        EXPECT_TRUE(english.items.count(*key)) << *key;
    }
    EXPECT_TRUE(english.items.count("ui_default_player_name"));
}

TEST(StringTables, TheShippedCatalogueServesEveryTableThroughTheManager) {
    TestSupport::SceneHost app;
    // With null preferences nothing is stored, so LANG decides. The ".UTF-8" suffix must not
    // prevent the match with Turkish.
    LocalizationManager::Configure({TestPaths::AssetDir(), nullptr, [](const char* name) -> const char* {
                                        return std::string_view(name) == "LANG" ? "tr_TR.UTF-8" : nullptr;
                                    }});
    EXPECT_EQ(LocalizationManager::GetLocalizedText("ui_tab_home"), "Ana Sayfa");
    ASSERT_NE(LocalizationManager::CurrentFont(), nullptr);
    LocalizationManager::ChangeLanguage(LocalizationManager::Language::German);
    // The manager returns placeholders unfilled; putting numbers in is left to the caller.
    EXPECT_EQ(LocalizationManager::GetLocalizedText("ui_round"), "Runde {0}/{1}");
    EXPECT_EQ(LocalizationManager::GetLocalizedText("ui_insufficient_funds_message"),
              "Dafür brauchst du mehr Gold.\nIm Shop bekommst du Nachschub!");
    // No LocalizationHost is used here to reset the static manager, so the test does it before
    // later tests run.
    LocalizationManager::Configure({});
}

TEST(StringTables, TheReaderNamesTheFileOfABrokenTable) {
    // Each message starts with the name passed to ParseTable, and the field errors also give the
    // path to the bad value, such as items.a.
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
            // Matched as a part of the text, so the error may add detail of its own.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
