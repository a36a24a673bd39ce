/*
 * Checks that labels, images and scene sprites take their content from the localization manager's
 * current language, both when a component is added and when the language changes. The fixture
 * writes three tables, one font and two flags into a temporary folder and starts the manager in
 * English. The tests then add components, change the language and read the targets straight
 * afterwards, without stepping a frame. The manager's state is static, so the host configures it
 * before a test body runs and clears it on destruction. Turkish has a table but neither a font nor
 * a sprite, which makes it the fallback case.
 */
#include "localization/LocalizationTestHost.h"

#include "engine/core/Log.h"
#include "engine/mesh/SpriteRenderer.h"
#include "engine/mesh/TextMesh.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/text/FontAsset.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"
#include "localization/Example/LanguageButton.h"
#include "localization/Example/LanguageSwitcher.h"
#include "localization/LocalizedImage.h"
#include "localization/LocalizedRichText.h"
#include "localization/LocalizedRichTextUI.h"
#include "localization/LocalizedSpriteRenderer.h"
#include "support/SceneHost.h"

#include <gtest/gtest.h>

namespace {

using namespace ZAV::Localization;
using Language = LocalizationManager::Language;
using TextType = LocalizationManager::TextType;

// Both flags are written from this same empty drawing, so the tests tell sprites apart by name or
// pointer, not by content.
constexpr const char* SVG = R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>)";

// Holds the assets shared by the tests below. Tables, fonts and sprites cover different sets of
// languages on purpose: three tables, a font for German, sprites for English and German.
class LocalizedComponentTest : public ::testing::Test {
protected:
    // Entries only collect in the host until Start writes them out as the catalogue, so anything
    // the manager should find must be entered before that last call.
    LocalizedComponentTest() {
        host.Table("en-US", R"({"missingTextString": "", "play": "Play", "shop": "shop offers"})");
        host.Table("de-DE", R"({"missingTextString": "", "play": "Spielen", "shop": "Angebote im Shop"})");
        host.Table("tr-TR", R"({"missingTextString": "", "play": "Oyna", "shop": "mağaza fırsatları"})");
        // copy_file does not create missing folders, unlike the host's Write, so the folder has to
        // exist first.
        std::filesystem::create_directories(host.Root() / "fonts");
        std::filesystem::copy_file(TestSupport::DEJAVU, host.Root() / "fonts/DejaVuSans.ttf");
        host.Entry(R"({"key": "fonts/main", "type": "font", "path": "fonts/DejaVuSans.ttf"})");
        // German alone gets a font. English and Turkish have no entry, which the font checks rely
        // on.
        host.Write("localization/fonts.json",
                   R"({"m_fontEntries": [{"languageCode": "de-DE", "font": "fonts/main"}]})");
        host.Entry(
            R"({"key": "Localization/LocalizationFontSettings.asset", "type": "json", "path": "localization/fonts.json"})");
        host.Write("art/flag-en.svg", SVG);
        host.Write("art/flag-de.svg", SVG);
        host.Entry(R"({"key": "art/flag-en", "type": "sprite", "path": "art/flag-en.svg"})");
        host.Entry(R"({"key": "art/flag-de", "type": "sprite", "path": "art/flag-de.svg"})");
        // There is no Turkish sprite here, so a switch to Turkish finds nothing for "flag".
        host.Write(
            "localization/sprites.json",
            R"({"m_spriteEntries": [{"spriteKey": "flag", "englishSprite": "art/flag-en", "germanSprite": "art/flag-de"}]})");
        host.Entry(
            R"({"key": "Localization/LocalizationSpriteSettings.asset", "type": "json", "path": "localization/sprites.json"})");
        // With no stored preference passed, the device locale decides: en_US selects the en-US
        // table.
        host.Start("en_US");
    }

    // Sets the active state before any component is added, so a localized component put on a
    // sleeping label stays unloaded until the object is activated.
    Engine::Text* Label(const char* name, bool active = true) {
        auto* object = Engine::GameObject::Create(name);
        object->SetActive(active);
        object->AddComponent<Engine::RectTransform>();
        auto* text = object->AddComponent<Engine::Text>();
        text->SetFont(templateFont);
        return text;
    }

    // Members are destroyed in reverse order: the host resets the manager while the scene host
    // still exists. Keep the scene host declared first.
    TestSupport::SceneHost scenes;
    TestSupport::LocalizationHost host;
    std::shared_ptr<Engine::FontAsset> templateFont = Engine::FontAsset::Load("template", TestSupport::DEJAVU);
};

TEST_F(LocalizedComponentTest, TextsAndFontsFollowTheLanguageAndSleepersCatchUpOnce) {
    auto* visible = Label("Visible");
    // TITLE raises the first letter of each word, so "shop offers" is shown as "Shop Offers".
    auto* shown = visible->GetGameObject().AddComponent<LocalizedRichTextUI>("shop", TextType::TITLE);
    auto* sleeping = Label("Sleeping", false);
    auto* asleep = sleeping->GetGameObject().AddComponent<LocalizedRichTextUI>("play");
    auto* plain = Label("Plain");
    plain->GetGameObject().AddComponent<LocalizedTextGUI>("play", TextType::UPPER);
    // The text is there as soon as AddComponent returns. The sleeping label is the exception and
    // stays empty.
    EXPECT_EQ(visible->GetText(), "Shop Offers");
    EXPECT_EQ(plain->GetText(), "PLAY");
    EXPECT_EQ(visible->Font(), templateFont);  // English has no font: the label's own stays
    EXPECT_EQ(sleeping->GetText(), "");

    LocalizationManager::ChangeLanguage(Language::German);
    EXPECT_EQ(visible->GetText(), "Angebote Im Shop");
    EXPECT_EQ(plain->GetText(), "SPIELEN");
    const auto germanFont = LocalizationManager::CurrentFont();
    // Stops here if German gave no font, as the comparison below would then say nothing about the
    // language font.
    ASSERT_NE(germanFont, nullptr);
    EXPECT_EQ(visible->Font(), germanFont);
    EXPECT_EQ(plain->Font(), templateFont);  // the plain label never takes the language's font
    EXPECT_EQ(sleeping->GetText(), "");
    // The version starts at 0 with the first load and has gone up by one for the single change so
    // far.
    EXPECT_EQ(shown->LastLanguageVersion(), 1);

    LocalizationManager::ChangeLanguage(Language::Turkish);  // no font for Turkish: no font event
    // Title case has to treat the Turkish letters as part of the word: "mağaza" becomes "Mağaza",
    // with no new capital after the ğ.
    EXPECT_EQ(visible->GetText(), "Mağaza Fırsatları");
    EXPECT_EQ(plain->GetText(), "OYNA");
    EXPECT_EQ(visible->Font(), germanFont);  // kept until the label refreshes itself

    sleeping->GetGameObject().SetActive(true);  // slept through two changes: loads once, now
    EXPECT_EQ(sleeping->GetText(), "Oyna");
    // German made the version 1 and Turkish 2; the sleeper goes from unloaded straight to 2.
    EXPECT_EQ(asleep->LastLanguageVersion(), 2);
    EXPECT_EQ(sleeping->Font(), templateFont);  // no language font: its remembered one

    // The pointers visible and shown are dead after this line, so the remaining check uses the
    // label that was asleep.
    Engine::GameObject::DestroyImmediate(&visible->GetGameObject());
    LocalizationManager::ChangeLanguage(Language::English);  // a destroyed component is no longer called
    EXPECT_EQ(sleeping->GetText(), "Play");
}

TEST_F(LocalizedComponentTest, AnEmptyKeyChangesNothingAndRetriesAtEveryEnable) {
    auto* label = Label("Label");
    label->SetText("authored");
    // Without a key the component leaves the authored text alone and keeps version -1, the mark of
    // never having loaded.
    auto* component = label->GetGameObject().AddComponent<LocalizedRichTextUI>();
    EXPECT_EQ(label->GetText(), "authored");
    EXPECT_EQ(component->LastLanguageVersion(), -1);
    // On an enabled component SetKey loads at once: the version goes from -1 to 0, the number of
    // the starting language.
    component->SetKey("play");
    EXPECT_EQ(label->GetText(), "Play");
    EXPECT_EQ(component->LastLanguageVersion(), 0);
}

TEST_F(LocalizedComponentTest, ImagesFollowTheLanguageOrKeepTheirOriginal) {
    auto original = Engine::Sprite::FromSvgText(SVG, "original");
    auto makeImage = [&](bool keepOriginal) {
        auto* object = Engine::GameObject::Create("Flag");
        object->AddComponent<Engine::RectTransform>();
        auto* image = object->AddComponent<Engine::Image>();
        image->SetSprite(original);
        // The object is switched off while the component is added, so that
        // m_keepOriginalIfNotFound is set before the first load, which happens on activation.
        object->SetActive(false);
        auto* localized = object->AddComponent<LocalizedImage>("flag");
        localized->m_keepOriginalIfNotFound = keepOriginal;
        object->SetActive(true);
        return image;
    };
    auto* keeping = makeImage(true);
    auto* leaving = makeImage(false);
    EXPECT_EQ(keeping->GetSprite()->Name(), "art/flag-en");

    LocalizationManager::ChangeLanguage(Language::German);
    EXPECT_EQ(keeping->GetSprite()->Name(), "art/flag-de");
    LocalizationManager::ChangeLanguage(Language::Turkish);  // no Turkish column
    // The same sprite object must come back, so the pointers are compared. The image without the
    // flag stays on the last sprite that was found, the German one.
    EXPECT_EQ(keeping->GetSprite(), original);
    EXPECT_EQ(leaving->GetSprite()->Name(), "art/flag-de");
}

// The scene's own labels and sprites follow the language like the UI's, and each component drives only
// its own kind of target.
TEST_F(LocalizedComponentTest, SceneLabelsAndSpritesFollowTheLanguageAndKeepToTheirOwnKind) {
    // Builds a label on TextMesh, the scene's text component, where Label builds one on the UI's
    // Text. The "authored" text shows whether a component has written to it.
    auto sceneLabel = [&](const char* name) {
        auto* object = Engine::GameObject::Create(name);
        object->AddComponent<Engine::RectTransform>();
        auto* text = object->AddComponent<Engine::TextMesh>();
        text->SetFont(templateFont);
        text->SetText("authored");
        return text;
    };
    auto* caption = sceneLabel("Caption");
    caption->GetGameObject().AddComponent<LocalizedRichText>("play", TextType::UPPER);
    // The next two labels are deliberate mismatches, a UI component on a scene label and a scene
    // component on a UI label. Both must keep their text and raise no failure.
    auto* uiKind = sceneLabel("UiKindOnASceneLabel");
    uiKind->GetGameObject().AddComponent<LocalizedRichTextUI>("play");
    auto* label = Label("SceneKindOnAUiLabel");
    label->SetText("authored");
    label->GetGameObject().AddComponent<LocalizedRichText>("play");
    EXPECT_EQ(caption->GetText(), "PLAY");
    EXPECT_EQ(uiKind->GetText(), "authored");
    EXPECT_EQ(label->GetText(), "authored");

    auto original = Engine::Sprite::FromSvgText(SVG, "original");
    auto* object = Engine::GameObject::Create("Flag");
    object->AddComponent<Engine::RectTransform>();
    auto* sprite = object->AddComponent<Engine::SpriteRenderer>();
    sprite->SetSprite(original);
    // No keep-original flag is set here, yet the missing Turkish sprite below brings back the
    // original.
    object->AddComponent<LocalizedSpriteRenderer>("flag");
    EXPECT_EQ(sprite->GetSprite()->Name(), "art/flag-en");

    LocalizationManager::ChangeLanguage(Language::German);
    EXPECT_EQ(caption->GetText(), "SPIELEN");
    EXPECT_EQ(caption->Font(), templateFont) << "a scene label keeps its font";
    EXPECT_EQ(uiKind->GetText(), "authored");
    EXPECT_EQ(sprite->GetSprite()->Name(), "art/flag-de");
    LocalizationManager::ChangeLanguage(Language::Turkish);  // no Turkish column
    EXPECT_EQ(sprite->GetSprite(), original);
}

TEST_F(LocalizedComponentTest, ALanguageButtonSwitchesOnTap) {
    auto* object = Engine::GameObject::Create("German");
    object->AddComponent<Engine::RectTransform>();
    auto* button = object->AddComponent<Engine::Button>();
    object->AddComponent<Example::LanguageButton>(Language::German);
    Engine::PointerEventData tap;
    // The tap goes through the button's own pointer handler, so the path from touch to language
    // change is covered, not just the click event.
    button->OnPointerClick(tap);
    EXPECT_EQ(LocalizationManager::CurrentLanguage(), "de-DE");
}

// The switcher takes the plain dropdown when there is one, else the rich-text one, shows the current
// language without switching, and switches on a choice within its languages.
TEST_F(LocalizedComponentTest, ALanguageSwitcherUsesItsDropdownAndSwitchesOnAChoice) {
    // Used as bits, so the third round, 1 | 2 = 3, puts both dropdowns on one object.
    constexpr int Plain = 1, Rich = 2;
    for (int kinds : {Plain, Rich, Plain | Rich}) {
        // The round before ended in Turkish. Resetting ahead of the subscription keeps this change
        // out of the count.
        LocalizationManager::ChangeLanguage(Language::English);
        auto* object = Engine::GameObject::Create("Languages");
        object->AddComponent<Engine::RectTransform>();
        // The rich dropdown is added first, so in the round with both the plain one cannot win
        // merely by coming first.
        Engine::Dropdown* rich = (kinds & Rich) ? object->AddComponent<Engine::RichTextDropdown>() : nullptr;
        Engine::Dropdown* plain = (kinds & Plain) ? object->AddComponent<Engine::Dropdown>() : nullptr;
        // An option from before must vanish: the list is expected to hold the three names and
        // nothing else.
        if (plain) plain->AddOptions({"left over"});
        int changes = 0;
        auto counted = LocalizationManager::OnLanguageChanged().Subscribe([&] { ++changes; });
        auto* switcher = object->AddComponent<Example::LanguageSwitcher>();

        Engine::Dropdown* used = plain ? plain : rich;
        ASSERT_EQ(switcher->ActiveDropdown(), used) << kinds;
        EXPECT_EQ(used->Options(), (std::vector<std::string>{"English", "Deutsch", "Türkçe"}));
        EXPECT_EQ(used->Value(), 0);
        EXPECT_EQ(changes, 0);  // showing the current language switches nothing
        // Index 2 is the third name, "Türkçe", and so selects tr-TR.
        used->SetValue(2);
        EXPECT_EQ(LocalizationManager::CurrentLanguage(), "tr-TR");
        Engine::GameObject::DestroyImmediate(object);
    }
}

TEST_F(LocalizedComponentTest, ALanguageSwitcherOutsideItsLanguagesChoosesNothing) {
    // Capturing has to begin before the switcher is added, because the missing dropdown is
    // reported while it is being added.
    Engine::LogCapture log;
    auto* bare = Engine::GameObject::Create("Bare");
    EXPECT_EQ(bare->AddComponent<Example::LanguageSwitcher>()->ActiveDropdown(), nullptr);
    EXPECT_TRUE(log.ContainsSubstring(Engine::LogKind::Error, "needs a dropdown"));

    // French has no table in this fixture and no name in the switcher, so no option matches and
    // the dropdown value is -1 rather than a wrong first entry.
    LocalizationManager::ChangeLanguage(Language::French);
    auto* object = Engine::GameObject::Create("Languages");
    object->AddComponent<Engine::RectTransform>();
    auto* dropdown = object->AddComponent<Engine::Dropdown>();
    auto* switcher = object->AddComponent<Example::LanguageSwitcher>();
    EXPECT_EQ(dropdown->Value(), -1);
    // More names than languages: the extra option switches nothing.
    switcher->languageNames.push_back("Français");
    dropdown->AddOptions({"Français"});
    // Valid indexes are 0 to 2, so 3 is one past the last language and French stays current.
    dropdown->SetValue(3);
    EXPECT_EQ(LocalizationManager::CurrentLanguage(), "fr-FR");
}

}  // namespace
