/*
 * Runs the localization manager against string tables, a catalogue and preferences that a host
 * sets up for each case. Tables and catalogue entries are written first, then Start() takes the
 * device locale and, if given, a stored language, and after that the tests call the manager's
 * static functions. Because the manager is reached through static functions, table-driven tests
 * build a new host for every row. The tests cover the choice of start language, text lookup with
 * its fallbacks and casing, broken tables, and the events of a language change. The last test uses
 * the font and sprite settings directly, without the manager.
 */
#include "localization/LocalizationTestHost.h"

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/text/FontAsset.h"
#include "localization/LocalizationFontSettings.h"
#include "localization/LocalizationManager.h"
#include "localization/LocalizationSpriteSettings.h"
#include "support/SceneHost.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using ZAV::Localization::LocalizationFontSettings;
using ZAV::Localization::LocalizationManager;
using ZAV::Localization::LocalizationSpriteSettings;
using Language = LocalizationManager::Language;
using TextType = LocalizationManager::TextType;
using TestSupport::LocalizationHost;

// Writes English, German and Turkish tables that differ in their gaps, so each fallback has a key
// that reaches it. There is no French table, and several cases depend on that.
void ThreeTables(LocalizationHost& host) {
    // The raw string leaves the escapes to the JSON reader. "a\\nb" therefore arrives as a
    // backslash and an n, which the manager has to turn into a line break, while "padded" arrives
    // with real line breaks and spaces around them.
    host.Table("en-US", R"({"missingTextString": "MISSING", "greet": "Hello", "only_en": "English only",
        "empty_de": "English fills in", "lines": "a\\nb", "crlf_escaped": "a\\r\\nb",
        "padded": "  one  \r\n\t two \n", "city": "istanbul indirim",
        "tagged": "<sprite=0 tint=1> in {0} <b>time</b> {1:hh\\:mm}"})");
    host.Table("de-DE", R"({"missingTextString": "FEHLT", "greet": "Hallo", "empty_de": "", "city": "istanbul"})");
    // The empty missingTextString is deliberate: it sends a missing Turkish key on to English,
    // where German shows its own FEHLT.
    host.Table("tr-TR", R"({"missingTextString": "", "greet": "Merhaba", "city": "istanbul indirim"})");
}

// Goes through stored choice, then device locale, then en-US. For "fr-CA" on "de_DE" the language
// part is French, which has no table here, so the device decides and gives de-DE. For "en-GB" on
// the same device the language part is enough and gives en-US.
TEST(LocalizationManager, TheStartLanguageComesFromTheStoredChoiceElseTheDevice) {
    struct Case {
        std::string stored, locale, expected;
        bool faultLogged;
    };
    const Case cases[] = {
        {"tr-TR", "de_DE.UTF-8", "tr-TR", false},
        {"", "it_IT.UTF-8", "en-US", false},
        {"", "de_DE.UTF-8", "de-DE", false},
        {"", "tr_TR", "tr-TR", false},
        {"", "C", "en-US", false},
        {"xx-YY", "de_DE", "de-DE", true},
        {"not a code", "tr_TR", "tr-TR", true},
        // Well formed, but no language the game speaks: its language part, else the device.
        {"de", "tr_TR", "de-DE", false},
        {"DE-de", "en_US", "de-DE", false},
        {"tr", "de_DE", "tr-TR", false},
        {"en-GB", "de_DE", "en-US", false},
        {"fr-CA", "de_DE", "de-DE", false},
        {"fr-CA", "it_IT", "en-US", false},
        {"fr-FR", "tr_TR", "tr-TR", false},  // one of the codes, but without a table
        {"fr-FR", "de_DE", "fr-FR", false},  // ... and with one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored + " on " + c.locale);
        LocalizationHost host;
        ThreeTables(host);
        // The expected value also decides the setup: the French table exists just for the row that
        // expects French. The other fr-FR row has the same stored code and falls to the device.
        if (c.expected == "fr-FR") host.Table("fr-FR", R"({"missingTextString": "", "greet": "Bonjour"})");
        host.Start(c.locale, c.stored);
        // Capturing begins after Start(), so the fault counted below has to be logged when the
        // language is first asked for, not during the start.
        Engine::LogCapture log;
        EXPECT_EQ(LocalizationManager::CurrentLanguage(), c.expected);
        // Settling on the start language does not count as a change, so the version is still 0.
        EXPECT_EQ(LocalizationManager::LanguageVersion(), 0);
        EXPECT_EQ(log.ContainsSubstring(Engine::LogKind::Error, "Culture info fault"), c.faultLogged);
        EXPECT_EQ(log.Count(Engine::LogKind::Error), c.faultLogged ? 1u : 0u) << "every table asked for is there";
        EXPECT_EQ(host.preferences->GetString("Language", ""), c.stored) << "only a choice in the game writes it";
    }
}

TEST(LocalizationManager, LookupsFallBackToEnglishThenToTheKey) {
    struct Case {
        const char* language;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"de-DE", "greet", "Hallo"},
        {"de-DE", "empty_de", "English fills in"},  // present but empty: the en-US text
        {"de-DE", "only_en", "FEHLT"},              // missing: German's own stand-in
        {"tr-TR", "only_en", "English only"},       // an empty stand-in opts into en-US
        {"tr-TR", "nowhere", "MISSING"},
        {"fr-FR", "greet", "Hello"},  // no French table at all
        {"en-US", "lines", "a\nb"},
        {"en-US", "crlf_escaped", "a\nb"},
        {"en-US", "padded", "one\ntwo\n"},
    };
    for (const auto& c : cases) {
        LocalizationHost host;
        ThreeTables(host);
        // The language goes in as the stored choice on an English device, so fr-FR, which has no
        // table, ends up as English.
        host.Start("en_US", c.language);
        EXPECT_EQ(LocalizationManager::GetLocalizedText(c.key), c.expected) << c.language << " " << c.key;
    }
    LocalizationHost host;
    ThreeTables(host);
    host.Start("tr_TR");
    EXPECT_EQ(LocalizationManager::GetLocalizedText(nullptr), "");
    // With Turkish as the language, i becomes the dotted İ in upper case, so "indirim" gives
    // "İNDİRİM". Plain casing rules would give "INDIRIM".
    EXPECT_EQ(LocalizationManager::GetLocalizedText("city", TextType::UPPER), "İSTANBUL İNDİRİM");
    EXPECT_EQ(LocalizationManager::GetLocalizedText("city", TextType::TITLE), "İstanbul İndirim");
    EXPECT_EQ(LocalizationManager::GetLocalizedText("greet", TextType::LOWER), "merhaba");
    // Tags and placeholders keep their letters; only the words change.
    EXPECT_EQ(LocalizationManager::GetLocalizedText("tagged", TextType::UPPER),
              "<sprite=0 tint=1> İN {0} <b>TİME</b> {1:hh\\:mm}");
    EXPECT_EQ(LocalizationManager::GetLocalizedText("tagged", TextType::TITLE),
              "<sprite=0 tint=1> İn {0} <b>Time</b> {1:hh\\:mm}");
}

TEST(LocalizationManager, BrokenOrMissingTablesAreReportedWithTheirFileAndLookupsShowTheKey) {
    LocalizationHost host;
    host.Write("localization/en-US.json", R"({"items": {"greet": 5}})");
    host.Entry(R"({"key": "Localization/en-US", "type": "json", "path": "localization/en-US.json"})");
    host.Write("localization/de-DE.json", "{ not json");
    host.Entry(R"({"key": "Localization/de-DE", "type": "json", "path": "localization/de-DE.json"})");
    host.Start("de_DE");
    Engine::LogCapture log;
    EXPECT_EQ(LocalizationManager::GetLocalizedText("greet"), "greet");
    EXPECT_EQ(LocalizationManager::GetLocalizedText(""), "");
    EXPECT_TRUE(log.ContainsSubstring(Engine::LogKind::Error,
                                      "Error loading localization dict for de-DE: localization/de-DE.json"));
    EXPECT_TRUE(
        log.ContainsSubstring(Engine::LogKind::Error, "localization/en-US.json: field 'items.greet' must be a text"));

    // A direct change keeps a language that has no table, whereas at the start such a code gives
    // way to the device's language. Lookups then show the key, as English is broken too.
    LocalizationManager::ChangeLanguage(Language::Turkish);  // no table, still a language
    EXPECT_EQ(LocalizationManager::CurrentLanguage(), "tr-TR");
    EXPECT_TRUE(log.ContainsSubstring(Engine::LogKind::Error, "No string table for tr-TR"));
    EXPECT_EQ(LocalizationManager::GetLocalizedText("ui_tab_home"), "ui_tab_home");

    LocalizationHost noCatalogue;
    ZAV::Localization::LocalizationManager::Configure({noCatalogue.Root(), nullptr, {}});
    EXPECT_EQ(LocalizationManager::GetLocalizedText("x"), "x");
}

// Follows one run from English to German to Turkish. German alone has a font, so the change to
// Turkish has to drop the font again.
TEST(LocalizationManager, ChangingTheLanguageStoresItAndRaisesLanguageThenFontThenSprite) {
    TestSupport::SceneHost app;  // fonts open through the application's text engine
    LocalizationHost host;
    ThreeTables(host);
    std::filesystem::create_directories(host.Root() / "fonts");
    std::filesystem::copy_file(TestSupport::DEJAVU, host.Root() / "fonts/DejaVuSans.ttf");
    host.Entry(R"({"key": "fonts/main", "type": "font", "path": "fonts/DejaVuSans.ttf"})");
    // Only German has a font; there is no default.
    host.Write("localization/fonts.json", R"({"m_fontEntries": [{"languageCode": "de-DE", "font": "fonts/main"}]})");
    host.Entry(
        R"({"key": "Localization/LocalizationFontSettings.asset", "type": "json", "path": "localization/fonts.json"})");
    host.Start("en_US");

    std::vector<std::string> events;
    // The handler looks up a text while the event is being raised. Recording "Hallo" shows that
    // the new table is already in use by the time subscribers are called.
    auto a = LocalizationManager::OnLanguageChanged().Subscribe(
        [&] { events.push_back("language " + LocalizationManager::GetLocalizedText("greet")); });
    auto b = LocalizationManager::OnFontChanged().Subscribe(
        [&](const std::shared_ptr<Engine::FontAsset>& font) { events.push_back("font " + font->Name()); });
    auto c = LocalizationManager::OnSpriteLanguageChanged().Subscribe(
        [&](const std::string& code) { events.push_back("sprite " + code); });
    EXPECT_EQ(LocalizationManager::CurrentFont(), nullptr);

    Engine::LogCapture log;
    // Choosing the current language is logged and otherwise ignored, with no event and no new
    // version.
    LocalizationManager::ChangeLanguage(Language::English);
    EXPECT_TRUE(log.Contains(Engine::LogKind::Log, "Language is already set to en-US"));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(LocalizationManager::LanguageVersion(), 0);

    LocalizationManager::ChangeLanguage(Language::German);
    EXPECT_EQ(events, (std::vector<std::string>{"language Hallo", "font fonts/main", "sprite de-DE"}));
    EXPECT_EQ(LocalizationManager::LanguageVersion(), 1);
    // Opens the preferences file afresh, so the choice has to be on disk and not just in the
    // host's object.
    EXPECT_EQ(Engine::Preferences(host.preferences->File()).GetString("Language"), "de-DE");

    events.clear();
    LocalizationManager::ChangeLanguage(Language::Turkish);
    // Turkish has no font and there is no default, so CurrentFont() becomes null without a font
    // event. Subscribers that keep the font they were last given are not told of this.
    EXPECT_EQ(events, (std::vector<std::string>{"language Merhaba", "sprite tr-TR"}));
    EXPECT_EQ(LocalizationManager::CurrentFont(), nullptr);
    EXPECT_EQ(LocalizationManager::LanguageVersion(), 2);
}

TEST(LocalizationManager, LanguageCodes) {
    EXPECT_EQ(LocalizationManager::GetLanguageCode(Language::Finnish), "fi-FI");
    EXPECT_EQ(LocalizationManager::GetLanguageCode(Language::Turkish), "tr-TR");
    // 21 and -1 lie just outside the valid values 0 to 20, and both give the English code.
    EXPECT_EQ(LocalizationManager::GetLanguageCode(static_cast<Language>(21)), "en-US");
    EXPECT_EQ(LocalizationManager::GetLanguageCode(static_cast<Language>(-1)), "en-US");
    EXPECT_EQ(LocalizationManager::GetLanguageFromCode("zh-TW"), Language::ChineseTraditional);
    // This lookup is sensitive to case and falls back to English, while a stored "DE-de" at the
    // start is still understood as German.
    EXPECT_EQ(LocalizationManager::GetLanguageFromCode("DE-de"), Language::English);
    EXPECT_EQ(LocalizationManager::GetLanguageFromCode(""), Language::English);
    // Checks that code and language convert both ways for all 21 values. A new language needs this
    // bound raised, and the out-of-range 21 above moved up with it.
    for (int i = 0; i <= 20; ++i) {
        const auto code = LocalizationManager::GetLanguageCode(static_cast<Language>(i));
        EXPECT_TRUE(Engine::CultureInfo::Find(code)) << code;
        EXPECT_EQ(LocalizationManager::GetLanguageFromCode(code), static_cast<Language>(i));
    }
}

TEST(LocalizationSettings, FontAndSpriteLookups) {
    TestSupport::SceneHost app;
    auto main = Engine::FontAsset::Load("main", TestSupport::DEJAVU);
    auto other = Engine::FontAsset::Load("other", TestSupport::DEJAVU);
    LocalizationFontSettings fonts;
    EXPECT_EQ(fonts.GetFont("de-DE"), nullptr);
    fonts.SetFont("de-DE", nullptr);
    fonts.SetFont("tr-TR", other);
    fonts.SetDefaultFont(main);
    EXPECT_EQ(fonts.GetFont("de-DE"), main);  // an entry without a font
    EXPECT_EQ(fonts.GetFont("fr-FR"), main);
    EXPECT_EQ(fonts.GetFont("tr-TR"), other);
    // Neither the default nor the German entry without a font is counted, which leaves the Turkish
    // one.
    EXPECT_EQ(fonts.GetFontCount(), 1);
    fonts.RemoveFont("tr-TR");
    EXPECT_EQ(fonts.GetFont("tr-TR"), main);

    auto en = Engine::Sprite::FromSvgText(R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>)", "en");
    auto de = Engine::Sprite::FromSvgText(R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>)", "de");
    LocalizationSpriteSettings sprites;
    sprites.SetSprite("banner", "en-US", en);
    sprites.SetSprite("banner", "de-DE", de);
    // French, which has no sprite of its own, gets the English one, but Turkish gets null for the
    // same key. A caller has to be ready for null even when the key exists.
    EXPECT_EQ(sprites.GetSprite("banner", "fr-FR"), en);
    EXPECT_EQ(sprites.GetSprite("banner", "de-DE"), de);
    EXPECT_EQ(sprites.GetSprite("banner", "tr-TR"), nullptr);
    EXPECT_EQ(sprites.GetSprite("nope", "en-US"), nullptr);
    sprites.SetSprite("logo", "fr-FR", en);
    EXPECT_TRUE(sprites.HasSpriteKey("logo"));
    EXPECT_EQ(sprites.GetSprite("logo", "en-US"), nullptr);
    // A key already in use is refused with null, while an empty key is accepted and gives an
    // entry.
    EXPECT_EQ(sprites.AddNewEntry("logo"), nullptr);
    ASSERT_NE(sprites.AddNewEntry(""), nullptr);
    EXPECT_EQ(sprites.GetAllSpriteKeys(), (std::vector<std::string>{"banner", "logo"}));
    // The entry with the empty key is counted but left out of the key list: banner, logo and the
    // empty one make 3, against two keys. Removing banner leaves 2.
    EXPECT_EQ(sprites.GetEntryCount(), 3);
    sprites.RemoveSpriteEntry("banner");
    EXPECT_EQ(sprites.GetEntryCount(), 2);
}

}  // namespace
