// The profile popup from its template: the name rules (default name, stored as typed, shown as text, at
// most sixteen characters), the avatar grid's picks, saves and reverts, the vibrations of typing, and
// waiting for the avatars, also when there is no avatar library.

#include "engine/ui/InputField.h"
#include "localization/LocalizationManager.h"
#include "menus/MenuHost.h"
#include "menus/popups/ProfilePopup.h"
#include "menus/widgets/ProfileAvatarGridItemWidget.h"
#include "support/BuildPaths.h"
#include "widgets/PlayerCardTemplate.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using MenuTest::MenuHost;
using ZAV::Localization::LocalizationManager;
using ZAV::Runtime::Core::ProfileWidget;
using ZAV::Runtime::Services::UI::Displays::Popups::ProfilePopup;

// The helpers that look inside the popup use the pointer set by the latest opening, so Open() or
// OpenAsync() has to come before Field(), Cells(), Marked() and TapSave().
class ProfilePopupTest : public ::testing::Test {
protected:
    ProfilePopupTest() {
        // Only LANG is answered, which fixes the language to English and with it the default name
        // "Player" that the tests expect.
        LocalizationManager::Configure({TestPaths::AssetDir(), nullptr, [](const char* name) -> const char* {
                                            return std::string_view(name) == "LANG" ? "en_US.UTF-8" : nullptr;
                                        }});
        host.config->Popups = {{"profile", ZAV::Runtime::Core::UI::PROFILE_POPUP_TEMPLATE, 0}};
    }
    // Undoes the process-wide setup, including the switch to German made by one of the tests.
    ~ProfilePopupTest() override { LocalizationManager::Configure({}); }
    // With 0 the avatar service gets no library at all, rather than an empty one.
    void Start(int avatarCount = 12) {
        if (avatarCount > 0) host.GiveAvatars(avatarCount);
        host.BuildScope();
        host.Initialize();
        host.Step();
    }
    // Hands back the running task instead of waiting for it, so a test can count the frames the
    // opening takes.
    Engine::Task<ZAV::Runtime::Services::UIElementRef> OpenAsync() {
        return host.system->ShowAsync(
            "profile",
            [this](ZAV::Runtime::Services::IUIElement& element) { popup = dynamic_cast<ProfilePopup*>(&element); },
            true);
    }
    void Open() {
        TestSupport::Await(host, OpenAsync());
        host.Step();  // the grid places its cells
    }
    // Leaves the popup without saving, which is how the tests discard a pick.
    void Close() { TestSupport::Await(host, host.system->HideAsync("profile", false)); }
    Engine::InputField* Field() {
        return popup->GetTransform().Find("Window/NameField")->GetGameObject().GetComponent<Engine::InputField>();
    }
    // Read anew from the grid's children on each call, so the list matches the latest opening. The
    // position in the list is the child's place in the grid.
    std::vector<ProfileAvatarGridItemWidget*> Cells() {
        std::vector<ProfileAvatarGridItemWidget*> cells;
        auto* grid = popup->GetTransform().Find("Window/AvatarGrid");
        for (int i = 0; i < grid->ChildCount(); ++i)
            cells.push_back(grid->GetChild(i)->GetGameObject().GetComponent<ProfileAvatarGridItemWidget>());
        return cells;
    }
    // The cells showing frame and check mark.
    std::vector<int> Marked() {
        // A cell with only one of the two marks is left out, so a half-updated cell makes the
        // expected list fail.
        std::vector<int> marked;
        for (auto* cell : Cells())
            if (cell->FrameShown() && cell->CheckMarkShown()) marked.push_back(cell->AvatarIndex());
        return marked;
    }
    // A failed ASSERT in a helper ends only the helper, and the test itself goes on. The second
    // afterwards lets the popup finish closing.
    void TapSave() {
        ASSERT_TRUE(host.Ui().Tap(popup->GetTransform().Find("Window/SaveButton")->GetGameObject()));
        host.StepSeconds(1.0);
    }
    // A current-player card on the screens' layer, as the main menu has one.
    ProfileWidget* Card() {
        // The shake target is used here simply as a way to reach the screens' layer.
        auto& screens = host.system->ShakeTargets().front()->GetGameObject();
        auto* rect = ZAV::Runtime::Core::Kit::Rect(screens, "Card", {560, 170});
        auto* card = rect->GetGameObject().AddComponent<ProfileWidget>();
        // The parts of the card are built before Configure gives it the avatars and the player
        // record to show.
        ZAV::Runtime::Core::BuildPlayerCard(rect->GetGameObject(), card, nullptr, {255, 255, 255, 255});
        card->Configure(nullptr, host.avatars, host.player, true);
        host.Step();
        return card;
    }
    // The tap gives the field the focus. Each character is followed by a frame of its own, so that
    // every one counts as a separate change. The text is split by bytes, so only ASCII can be
    // typed this way.
    void TypeIntoField(const std::string& text) {
        ASSERT_TRUE(host.Ui().Tap(Field()->GetGameObject()));
        for (char c : text) {
            host.Ui().TypeText(std::string(1, c));
            host.Step();
        }
    }

    MenuHost host;
    ProfilePopup* popup = nullptr;
};

TEST_F(ProfilePopupTest, TheNameRules) {
    Start();
    // The default name replaces only text that is blank throughout, such as an empty field, spaces
    // or a tab. In "  Bo  " the spaces around the name are kept.
    const struct {
        const char* stored;
        const char* shown;
        const char* typed;  // replaces the field's text before saving; null: saved as shown
        const char* saved;
    } cases[] = {
        {"   ", "Player", nullptr, "Player"},
        {"Ann", "Ann", "", "Player"},
        {"Ann", "Ann", "  Bo  ", "  Bo  "},
        {"Ann", "Ann", "\t", "Player"},
        {"Ann", "Ann", "<size=200>Bo", "<size=200>Bo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each row stores its own name first, so what the row before it saved does not matter.
        host.player->PlayerName = std::string(c.stored);
        Open();
        EXPECT_EQ(Field()->GetText(), c.shown);
        if (c.typed) Field()->SetText(c.typed);
        TapSave();
        EXPECT_EQ(host.player->PlayerName, std::string(c.saved));
        EXPECT_FALSE(popup->IsVisible());
    }

    // The default name is the current language's.
    LocalizationManager::ChangeLanguage(LocalizationManager::Language::German);
    // Opened after the language change; the blank name then has to become the German default.
    Open();
    Field()->SetText(" ");
    TapSave();
    EXPECT_EQ(host.player->PlayerName, std::string("Spieler"));
}

TEST_F(ProfilePopupTest, ANameIsShownAsTypedAndTheFieldTakesSixteenCharacters) {
    Start();
    auto* card = Card();
    Open();
    Field()->SetText("");
    // The tag has 10 characters and 16 letters follow, 26 in all. The field stops at 16, which
    // keeps the tag and "Abcdef".
    TypeIntoField("<sprite=1>Abcdefghijklmnop");
    EXPECT_EQ(Field()->GetText(), "<sprite=1>Abcdef");
    TapSave();
    EXPECT_EQ(host.player->PlayerName, std::string("<sprite=1>Abcdef"));
    auto* name = card->GetTransform().Find("Name")->GetGameObject().GetComponent<Engine::Text>();
    EXPECT_EQ(name->GetText(), "<sprite=1>Abcdef");
    // Every character laid out: the markup is text, not a sprite.
    EXPECT_EQ(name->GetTextInfo().characterInfo.size(), 16u);
    // The field draws its text with a component of its own, so the markup rule is checked there as
    // well as on the card.
    auto* fieldText = Field()->TextComponent();
    EXPECT_EQ(fieldText->GetTextInfo().characterInfo.size(), 16u);

    // Four-byte and two-byte letters count as one each.
    Open();
    // 18 two-byte letters and an emoji make 19 characters. Keeping 16 means 6 + 6 + 4 letters, or
    // 32 bytes, so a limit counted in bytes would cut much earlier. It also shows that the limit
    // holds for SetText, not only for typing.
    Field()->SetText("ÇğüşöıÇğüşöıÇğüşöı😀");
    EXPECT_EQ(Field()->GetText(), "ÇğüşöıÇğüşöıÇğüş");
}

TEST_F(ProfilePopupTest, TypingVibratesOncePerChangeAndOpeningOrSavingDoesNot) {
    Start();
    host.player->PlayerName = std::string("Ann");
    Open();
    EXPECT_TRUE(host.haptics->impulses.empty());
    TypeIntoField("xyz");
    EXPECT_EQ(host.haptics->impulses.size(), 3u);
    host.Ui().PressKey(SDLK_BACKSPACE);
    host.Step();
    EXPECT_EQ(Field()->GetText(), "Annxy");
    // Three letters and one backspace make four impulses. The tap that focused the field adds
    // none.
    EXPECT_EQ(host.haptics->impulses, std::vector<Engine::HapticImpulse>(4, Engine::HapticImpulse::Light));
    TapSave();
    Open();
    EXPECT_EQ(host.haptics->impulses.size(), 5u) << "the save button's own tap, and nothing from the redraws";
}

TEST_F(ProfilePopupTest, StoredAvatarIndexesOutsideTheGrid) {
    Start(12);
    host.player->AvatarIndex = -3;
    Open();
    EXPECT_EQ(Cells().size(), 12u);
    // A negative index falls back to the first cell.
    EXPECT_EQ(Marked(), std::vector<int>{0});
    Close();
    // Every opening reloads the stored index as it is: past the last avatar no cell is marked, and the
    // player can still pick and save one.
    host.player->AvatarIndex = 40;
    Open();
    EXPECT_TRUE(Marked().empty());
    EXPECT_EQ(popup->SelectedAvatarIndex(), 40);
    // Index 11 is the last of the twelve cells, the highest that can be picked.
    ASSERT_TRUE(host.Ui().Tap(Cells()[11]->GetGameObject()));
    TapSave();
    EXPECT_EQ(host.player->AvatarIndex, 11);
}

TEST_F(ProfilePopupTest, APickIsKeptOnlyBySaving) {
    Start(12);
    host.player->AvatarIndex = 2;
    auto* card = Card();
    ASSERT_EQ(card->CurrentSpriteIndex(), 2);

    Open();
    ASSERT_TRUE(host.Ui().Tap(Cells()[4]->GetGameObject()));
    EXPECT_EQ(Marked(), std::vector<int>{4});
    EXPECT_EQ(host.Lines("button-clicked"), std::vector<std::string>{"button-clicked avatar_item_button profile"});
    // The pick plays the avatar sound alone, without the general click sound.
    EXPECT_EQ(host.audio->calls, std::vector<std::string>{"sfx audio/sfx_ui_avatar"});
    Close();
    Open();
    // The reopened popup reads the record again, so the unsaved pick of 4 is gone and 2 is back.
    EXPECT_EQ(Marked(), std::vector<int>{2});
    EXPECT_EQ(card->CurrentSpriteIndex(), 2);
    EXPECT_EQ(host.player->AvatarIndex, 2);

    ASSERT_TRUE(host.Ui().Tap(Cells()[4]->GetGameObject()));
    Field()->SetText("Dee");
    // Removes the lines of both picks, so that the save button's report is the only click left to
    // compare.
    host.eventLog.lines.clear();
    TapSave();
    EXPECT_EQ(host.player->AvatarIndex, 4);
    EXPECT_EQ(card->CurrentSpriteIndex(), 4);
    // Compares the sprite object itself, since the index alone would not prove that the picture
    // changed.
    EXPECT_EQ(card->CurrentSprite(), host.library->_avatars[4]);
    EXPECT_EQ(card->GetTransform().Find("Name")->GetGameObject().GetComponent<Engine::Text>()->GetText(), "Dee");
    EXPECT_EQ(host.Lines("button-clicked"), std::vector<std::string>{"button-clicked save_profile_button profile"});
    EXPECT_FALSE(popup->IsVisible());
    Open();
    EXPECT_EQ(Marked(), std::vector<int>{4});
    // The cell of the current avatar cannot be tapped again, while its neighbour can.
    EXPECT_FALSE(Cells()[4]->ButtonPart()->IsInteractable());
    EXPECT_TRUE(Cells()[3]->ButtonPart()->IsInteractable());
}

TEST_F(ProfilePopupTest, WithoutAnAvatarLibraryTheFirstShowDoesNotWaitForEver) {
    Start(0);
    auto opening = OpenAsync();
    // A fixed number of frames instead of Await, so an opening that never finishes fails the check
    // below rather than holding up the test.
    host.Step(5);
    EXPECT_TRUE(opening.IsCompleted()) << "no library: the avatar service counts as loaded and empty";
    EXPECT_TRUE(Cells().empty());
    TapSave();
    // Saving with an empty grid must leave the stored index at its default.
    EXPECT_EQ(host.player->AvatarIndex, 0);
}

}  // namespace
