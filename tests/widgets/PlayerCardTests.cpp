// The player card: which avatar it shows for a saved index and a loaded or loading avatar list, the
// broadcasts between current-player cards without an echo, the frame and the tap.

#include "engine/ui/Button.h"
#include "game_ui/TableHost.h"
#include "save/records/MOXPlayerDataData.h"
#include "support/LoadedRecord.h"
#include "ui/system/ProfileAvatarService.h"
#include "widgets/ProfileWidget.h"

#include <gtest/gtest.h>

namespace {

using namespace ZAV::Runtime::Core;
using TableTest::TableHost;
using TestSupport::Square;
using ZAV::Runtime::Services::ProfileAvatarLibrary;
using ZAV::Runtime::Services::ProfileAvatarService;

// Holds one avatar library, one service and one player record for all cards of a test. The service
// starts without the library, so each test decides whether a card is configured before or after
// the avatars load.
class PlayerCard : public ::testing::Test {
protected:
    PlayerCard() {
        canvas = TableHost::Canvas();
        // Five avatars, so the valid indices are 0 to 4.
        for (int i = 0; i < 5; ++i) library->_avatars.push_back(Square("avatar" + std::to_string(i)));
    }
    // Builds a card with all its parts but does not configure it. The child names matter: Frame
    // and Name below find their parts by the names "Frame" and "Name".
    ProfileWidget* Card(const std::string& name) {
        auto* root = TableHost::Rect(canvas, name, {300, 120});
        auto* card = root->GetGameObject().AddComponent<ProfileWidget>();
        auto* picture = TableHost::Rect(&root->GetGameObject(), "Avatar", {100, 100})
                            ->GetGameObject()
                            .AddComponent<Engine::Image>();
        auto* frame =
            TableHost::Rect(&root->GetGameObject(), "Frame", {110, 110})->GetGameObject().AddComponent<Engine::Image>();
        auto* label =
            TableHost::Rect(&root->GetGameObject(), "Name", {180, 50})->GetGameObject().AddComponent<Engine::Text>();
        auto* button = root->GetGameObject().AddComponent<Engine::Button>();
        card->SetProfileImage(picture);
        card->SetFrameImage(frame);
        card->SetNameText(label);
        card->SetButton(button);
        // The picture a card shows for as long as the avatar list is not loaded.
        card->SetFallbackSprite(fallback);
        return card;
    }
    static Engine::Image* Frame(ProfileWidget* card) {
        return card->GetTransform().Find("Frame")->GetGameObject().GetComponent<Engine::Image>();
    }
    static Engine::Text* Name(ProfileWidget* card) {
        return card->GetTransform().Find("Name")->GetGameObject().GetComponent<Engine::Text>();
    }

    TableHost host;
    Engine::GameObject* canvas = nullptr;
    std::shared_ptr<ProfileAvatarLibrary> library = std::make_shared<ProfileAvatarLibrary>();
    std::shared_ptr<ProfileAvatarService> service = std::make_shared<ProfileAvatarService>();
    std::shared_ptr<ZAV::SaveSystem::MOXPlayerDataData> player = TestSupport::Loaded<ZAV::SaveSystem::MOXPlayerDataData>();
    std::shared_ptr<Engine::Sprite> fallback = Square("fallback");
};

TEST_F(PlayerCard, ASavedIndexBeyondTheListShowsTheLastAvatarAndAnOpponentShowsTheFirst) {
    service->SetLibrary(library);
    // Beyond the last index, 4. The card falls back to the end of the list instead of showing
    // nothing, and reports the index it really shows.
    player->SetAvatarIndex(7);
    auto* mine = Card("Mine");
    mine->Configure(nullptr, service, player, true);
    EXPECT_EQ(mine->CurrentSprite(), library->_avatars[4]);
    EXPECT_EQ(mine->CurrentSpriteIndex(), 4);

    auto* theirs = Card("Theirs");
    // An opponent has no record to read an index from, so it begins with the first avatar.
    theirs->Configure(nullptr, service, nullptr, false);
    EXPECT_EQ(theirs->CurrentSprite(), library->_avatars[0]);
    // An index set directly replaces that default, still without a record.
    theirs->SetAvatarFromIndex(2, false);
    EXPECT_EQ(theirs->CurrentSpriteIndex(), 2);
}

TEST_F(PlayerCard, ACardConfiguredBeforeTheLoadShowsTheFallbackThenBroadcastsTheAvatarOnce) {
    int broadcasts = 0;
    // The event is static and shared by all cards, so the counter hears a broadcast from whichever
    // card sends it.
    auto listening = ProfileWidget::AvatarChanged().Subscribe([&](ProfileWidget::SpritePtr, int) { ++broadcasts; });
    player->SetAvatarIndex(3);
    auto* mine = Card("Mine");
    // Configured while the service has no list: the saved index 3 cannot be resolved yet, so the
    // card shows the fallback and broadcasts nothing.
    mine->Configure(nullptr, service, player, true);
    EXPECT_EQ(mine->CurrentSprite(), fallback);
    EXPECT_EQ(broadcasts, 0);
    // The load event reaches the waiting card inside this call. It resolves index 3 and announces
    // the avatar once, with no frame in between.
    service->SetLibrary(library);
    EXPECT_EQ(mine->CurrentSprite(), library->_avatars[3]);
    EXPECT_EQ(broadcasts, 1);
}

TEST_F(PlayerCard, BroadcastsReachEveryCurrentPlayerCardWithoutEcho) {
    service->SetLibrary(library);
    auto* menu = Card("Menu");
    auto* table = Card("Table");
    auto* opponent = Card("Opponent");
    menu->Configure(nullptr, service, player, true);
    table->Configure(nullptr, service, player, true);
    opponent->Configure(nullptr, service, nullptr, false);
    int broadcasts = 0;
    // Subscribed after the three cards are configured, so anything they announced while being set
    // up is not counted.
    auto listening = ProfileWidget::AvatarChanged().Subscribe([&](ProfileWidget::SpritePtr, int) { ++broadcasts; });

    // Sent without naming a card. A receiving card that announced the change in turn would raise
    // the count above 1.
    ProfileWidget::BroadcastAvatarChanged(library->_avatars[2], 2);
    ProfileWidget::BroadcastPlayerNameChanged("Robin");
    EXPECT_EQ(broadcasts, 1) << "the cards that received it did not broadcast again";
    for (auto* card : {menu, table}) {
        EXPECT_EQ(card->CurrentSpriteIndex(), 2);
        EXPECT_EQ(Name(card)->GetText(), "Robin");
    }
    // The opponent listens to neither broadcast: its avatar stays at the first one and its name
    // stays empty.
    EXPECT_EQ(opponent->CurrentSpriteIndex(), 0);
    EXPECT_EQ(Name(opponent)->GetText(), "");

    // The flag counts when a broadcast arrives, not only at Configure: from here on the table card
    // keeps index 2 while the menu card moves to 1.
    table->SetIsCurrentPlayer(false);
    ProfileWidget::BroadcastAvatarChanged(library->_avatars[1], 1);
    EXPECT_EQ(menu->CurrentSpriteIndex(), 1);
    EXPECT_EQ(table->CurrentSpriteIndex(), 2);
}

TEST_F(PlayerCard, FrameAndTap) {
    service->SetLibrary(library);
    auto* card = Card("Card");
    card->Configure(nullptr, service, player, true);
    host.Step();  // the first frame wires the tap
    int clicks = 0;
    auto listening = card->Clicked().Subscribe([&] { ++clicks; });
    auto* button = card->GetGameObject().GetComponent<Engine::Button>();
    button->OnClick().Invoke();
    EXPECT_EQ(clicks, 1);
    card->SetInteractable(false);
    // The button's event is raised directly, without a pointer, so the tap is refused even when no
    // pointer handling stands before it.
    button->OnClick().Invoke();
    EXPECT_EQ(clicks, 1) << "a card that takes no taps raises nothing";

    card->SetFrameVisible(false);
    EXPECT_FALSE(Frame(card)->GetGameObject().ActiveSelf());
    // A tint set while the frame is hidden does not survive: showing the frame again sets it back
    // to opaque white.
    Frame(card)->SetColor({10, 20, 30, 255});
    card->SetFrameVisible(true);
    EXPECT_TRUE(Frame(card)->GetGameObject().ActiveSelf());
    EXPECT_EQ(Frame(card)->GetColor(), (Engine::Color{255, 255, 255, 255}));
}

}  // namespace
