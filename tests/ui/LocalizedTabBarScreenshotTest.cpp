// The tab bar and a few screen texts in two languages, drawn by the software renderer: every localized
// text on screen changes with the language, and the frame is written out to be looked at
// (DICEGAME_SCREENSHOT_DIR keeps the files).

#include "engine/ui/UiHost.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"
#include "localization/LocalizationManager.h"
#include "localization/LocalizedRichTextUI.h"
#include "support/BuildPaths.h"
#include "ui/tabs/TabButton.h"
#include "ui/tabs/TabDefinition.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

using namespace Engine;
using ZAV::Localization::LocalizationManager;
using ZAV::Localization::LocalizedRichTextUI;
using ZAV::Runtime::Services::TabButton;
using ZAV::Runtime::Services::TabDefinition;
using TextType = LocalizationManager::TextType;

// Rich text is on because the strings carry tags such as <sprite=0>. The rect keeps MakeRect's
// default placement, so a caller that needs another position sets it afterwards.
Text* Label(GameObject* parent, const std::string& name, float size, Color color) {
    auto* label = UiTest::UiHost::MakeRect(parent, name)->AddComponent<Text>();
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetAlignment(TextAlignH::Center, TextAlignV::Middle);
    label->SetWrapping(true);
    label->SetRichText(true);
    return label;
}

// Reads the file in binary, so two images compare byte for byte. A file that cannot be opened
// gives an empty string.
std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(LocalizedTabBar, EveryTextOnScreenFollowsTheLanguage) {
    // The lookup answers for LANG alone and returns null for other names, so the starting language
    // is English whatever the machine's own settings are.
    LocalizationManager::Configure({TestPaths::AssetDir(), nullptr, [](const char* name) -> const char* {
                                        return std::string_view(name) == "LANG" ? "en_US.UTF-8" : nullptr;
                                    }});
    UiTest::UiHost host(540, 960, RendererKind::Software);
    auto panelSprite = Sprite::FromSvgFile(std::string(TestPaths::AssetDir()) + "/art/ui/panel.svg");
    auto buttonSprite = Sprite::FromSvgFile(std::string(TestPaths::AssetDir()) + "/art/ui/button.svg");

    GameObject* canvas = UiTest::UiHost::MakeCanvas("Menu");
    UiTest::UiHost::MakeImage(canvas, "Felt", Color::Hex(0x0F5A3C));
    Image* panel =
        UiTest::UiHost::MakeImage(canvas, "Panel", Color{}, {0.5f, 0.5f}, {0.5f, 0.5f}, {960, 1300}, {0, 180});
    panel->SetSprite(panelSprite);
    // The order matters: the checks below address these texts by position, 0 for the round and 1
    // for the reroll button. The five entries also put the first tab title at position 5.
    const std::pair<const char*, TextType> keys[] = {
        {"ui_round", TextType::NORMAL},
        {"ui_reroll_button", TextType::UPPER},
        {"ui_shop_ribbon_best_value", TextType::TITLE},
        {"ui_tutorial_step_2", TextType::NORMAL},
        {"ui_insufficient_funds_message", TextType::NORMAL},
    };
    std::vector<Text*> texts;
    // The rows stand at 480, 240, 0, -240 and -480. Each box is 220 high, so a step of 240 leaves
    // 20 between neighbours.
    float y = 480;
    for (const auto& [key, type] : keys) {
        Text* text = Label(&panel->GetGameObject(), key, 54, Color::Hex(0x2B2118));
        text->GetRectTransform()->SetAnchorMin({0.5f, 0.5f});
        text->GetRectTransform()->SetAnchorMax({0.5f, 0.5f});
        text->GetRectTransform()->SetSizeDelta({860, 220});
        text->GetRectTransform()->SetAnchoredPosition({0, y});
        text->GetGameObject().AddComponent<LocalizedRichTextUI>(key, type);
        texts.push_back(text);
        y -= 240;
    }

    // A tab bar along the bottom edge: five tabs, every title from the tables.
    GameObject* bar = UiTest::UiHost::MakeRect(canvas, "TabBar", {0, 0}, {1, 0}, {0, 200}, {0, 100});
    const char* titles[] = {"Home", "Daily", "Dice", "Shop", "Rankings"};
    std::vector<Text*> tabTitles;
    for (int i = 0; i < 5; ++i) {
        // The centres run -432, -216, 0, 216 and 432. With faces 206 wide, that leaves a gap of 10
        // and keeps the row centred in the bar.
        Image* face = UiTest::UiHost::MakeImage(bar, std::string("Tab") + titles[i], Color{}, {0.5f, 0.5f},
                                                {0.5f, 0.5f}, {206, 170}, {-432.f + 216.f * i, 0});
        face->SetSprite(buttonSprite);
        auto* button = face->GetGameObject().AddComponent<TabButton>();
        Text* title = Label(&face->GetGameObject(), "Title", 40, Color::Hex(0xFFFFFF));
        title->SetWrapping(false);
        // A tab title has to stay on one line, so a long one shrinks, down to size 20, instead of
        // wrapping.
        title->SetAutoSize(true, 20, 40);  // "Sıralamalar" is longer than "Rankings"
        button->SetTitleText(title);
        TabDefinition definition;
        definition.Index = i;
        definition.Title = titles[i];
        // The label is handed over before this call, and the title is a plain word from which the
        // button finds its localization key.
        button->Initialize(definition, {});
        tabTitles.push_back(title);
    }

    // Copies the strings, so the English list survives the language change. The five panel texts
    // come first and the five tab titles after them, ten entries in all.
    auto snapshot = [&] {
        std::vector<std::string> out;
        for (auto* t : texts) out.push_back(t->GetText());
        for (auto* t : tabTitles) out.push_back(t->GetText());
        return out;
    };
    // One frame is stepped first, so the picture shows the current texts. The language code in the
    // file name keeps the second shot from overwriting the first.
    auto shoot = [&](const std::string& code) {
        host.Ui().StepFrames(1);
        auto file = std::filesystem::path(testing::TempDir()) / ("localized-tab-bar-" + code + ".png");
        if (const char* keep = std::getenv("DICEGAME_SCREENSHOT_DIR")) {
            file = std::filesystem::path(keep) / ("localized-tab-bar-" + code + ".png");
        }
        EXPECT_TRUE(host.Ui().Screenshot(file));
        return file;
    };

    const auto english = snapshot();
    EXPECT_EQ(english[0], "Round {0}/{1}");
    EXPECT_EQ(english[1], "REROLL <sprite=0>{0}");
    EXPECT_EQ(english[5], "Home");
    const auto englishShot = shoot("en-US");

    // The snapshot follows with no frame between, so the texts must have changed by the time
    // ChangeLanguage returns.
    LocalizationManager::ChangeLanguage(LocalizationManager::Language::Turkish);
    const auto turkish = snapshot();
    const auto turkishShot = shoot("tr-TR");
    // Covers all ten texts, so a word spelled alike in both languages would fail here too.
    for (size_t i = 0; i < english.size(); ++i) EXPECT_NE(turkish[i], english[i]) << i << ": " << english[i];
    // Turkish writes the capital of i with a dot, where plain upper-casing would give YENIDEN. The
    // sprite tag and the placeholder come through unchanged.
    EXPECT_EQ(turkish[1], "YENİDEN AT <sprite=0>{0}");
    EXPECT_EQ(turkish[5], "Ana Sayfa");
    EXPECT_NE(Bytes(englishShot), Bytes(turkishShot));
    // The manager's configuration is static, so it is put back for the tests that follow. The
    // checks above are all EXPECTs, which lets this run even after one of them fails.
    LocalizationManager::Configure({});
}

}  // namespace
