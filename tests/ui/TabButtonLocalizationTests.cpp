/*
 * Checks that a tab button keeps its title and font in step with the current language. The fixture
 * writes small English and German tables and a font setting to a temporary localization folder,
 * then starts the manager in English. Each button is built around a label that already has a
 * localizer with a different key, so the test can tell which of the two sets the text. Switching
 * language back and forth then covers active, inactive and unlocalized titles.
 */
#include "localization/LocalizationTestHost.h"

#include "engine/scene/GameObject.h"
#include "engine/text/FontAsset.h"
#include "engine/ui/Text.h"
#include "localization/LocalizationManager.h"
#include "localization/LocalizedRichTextUI.h"
#include "support/SceneHost.h"
#include "ui/tabs/TabButton.h"
#include "ui/tabs/TabDefinition.h"

#include <gtest/gtest.h>

namespace {

using namespace ZAV::Runtime::Services;
using ZAV::Localization::LocalizationManager;

class TabButtonLocalizationTest : public ::testing::Test {
protected:
    TabButtonLocalizationTest() {
        loc.Table("en-US", R"({"missingTextString": "", "ui_tab_home": "Home", "ui_menu_shop": "Shop",
                               "ui_menu_dice": "Dice", "other": "Other"})");
        loc.Table("de-DE", R"({"missingTextString": "", "ui_tab_home": "Start", "ui_menu_shop": "Laden",
                               "ui_menu_dice": "Würfel", "other": "Anders"})");
        // The folder has to exist before the copy, since copy_file does not create it and would
        // throw.
        std::filesystem::create_directories(loc.Root() / "fonts");
        std::filesystem::copy_file(TestSupport::DEJAVU, loc.Root() / "fonts/DejaVuSans.ttf");
        loc.Entry(R"({"key": "fonts/main", "type": "font", "path": "fonts/DejaVuSans.ttf"})");
        // Only German gets a font entry, which is what the font checks after the switch to German
        // rely on.
        loc.Write("localization/fonts.json", R"({"m_fontEntries": [{"languageCode": "de-DE", "font": "fonts/main"}]})");
        loc.Entry(
            R"({"key": "Localization/LocalizationFontSettings.asset", "type": "json", "path": "localization/fonts.json"})");
        // Comes last, once the tables, the font and the catalog entries are all in place.
        loc.Start("en_US");
    }

    // A button whose title label carries a localizer of its own, as a template might leave it.
    std::pair<TabButton*, Engine::Text*> Button(const std::string& title) {
        auto* root = Engine::GameObject::Create("TabButton");
        root->AddComponent<Engine::RectTransform>();
        auto* button = root->AddComponent<TabButton>();
        auto* labelObject = Engine::GameObject::Create("Title", root);
        labelObject->AddComponent<Engine::RectTransform>();
        auto* label = labelObject->AddComponent<Engine::Text>();
        // If this localizer stayed in charge, the label would read "Other" or "Anders" instead of
        // the tab's title.
        labelObject->AddComponent<ZAV::Localization::LocalizedRichTextUI>("other");
        button->SetTitleText(label);
        TabDefinition definition;
        definition.Title = title;
        button->Initialize(definition, TabButtonAnimationSettings{});
        return {button, label};
    }

    // Declared before the localization host, so it is built first and destroyed last.
    TestSupport::SceneHost scenes;
    TestSupport::LocalizationHost loc;
};

TEST_F(TabButtonLocalizationTest, TitlesAndFontsFollowTheLanguageAndOnlyTheButtonSetsThem) {
    // The lower-case title still finds ui_tab_home, because the lookup ignores case. "Extras" has
    // no key at all.
    auto [home, homeLabel] = Button("home");
    auto [dice, diceLabel] = Button("Dice");
    auto [extras, extrasLabel] = Button("Extras");
    auto [sleeping, sleepingLabel] = Button("Shop");
    scenes.Step(1);
    EXPECT_EQ(homeLabel->GetText(), "Home");
    EXPECT_EQ(diceLabel->GetText(), "Dice");
    EXPECT_EQ(extrasLabel->GetText(), "Extras");
    EXPECT_EQ(homeLabel->GetGameObject().GetComponent<ZAV::Localization::LocalizedRichTextUI>(), nullptr);
    // An inactive button misses the language change: its label still reads "Shop" afterwards and
    // catches up as soon as it is activated, with no frame stepped.
    sleeping->GetGameObject().SetActive(false);

    LocalizationManager::ChangeLanguage(LocalizationManager::Language::German);
    EXPECT_EQ(homeLabel->GetText(), "Start");
    EXPECT_EQ(diceLabel->GetText(), "Würfel");
    EXPECT_EQ(extrasLabel->GetText(), "Extras");  // a title without a key stays as authored
    EXPECT_EQ(homeLabel->Font(), LocalizationManager::CurrentFont());
    EXPECT_EQ(sleepingLabel->GetText(), "Shop");

    sleeping->GetGameObject().SetActive(true);
    EXPECT_EQ(sleepingLabel->GetText(), "Laden");
    EXPECT_EQ(sleepingLabel->Font(), LocalizationManager::CurrentFont());

    LocalizationManager::ChangeLanguage(LocalizationManager::Language::English);
    EXPECT_EQ(sleepingLabel->GetText(), "Shop");
    EXPECT_EQ(homeLabel->GetText(), "Home");
}

}  // namespace
