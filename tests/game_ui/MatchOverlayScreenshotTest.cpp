// The matchmaking overlay and a tutorial coach-mark step from the shipped catalogue, drawn with the
// software renderer at both portrait sizes into matchmake_*.png and coach_mark_*.png in the test's
// working folder, for a person to look at.

#include "engine/animation/AnimatorController.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Application.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "game_ui/DiceTray.h"
#include "game_ui/MOXTile.h"
#include "game_ui/MOXTileText.h"
#include "game_ui/MatchOverlayHost.h"
#include "game_ui/TableTemplates.h"
#include "game_ui/dice/DiceController.h"
#include "game_ui/dice/DiceTemplate.h"
#include "game_ui/matchmake/MatchmakeOverlay.h"
#include "game_ui/tutorial/TutorialOverlay.h"
#include "support/AssetHost.h"
#include "ui/system/ProfileAvatarLibrary.h"
#include "ui/system/ProfileAvatarService.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace Engine;
using namespace ZAV::Runtime::Core;

// Draws the overlays on a felt canvas in a headless application with the software renderer, at the
// width and height given by the test parameter. The fixture loads the art first, then registers
// the table templates against it. Each test instantiates its overlay under the canvas root, starts
// the overlay's sequence as a task and steps the application until a status line or a step number
// shows that the wanted moment has come. Then it saves a picture named after the moment and the
// size. The checks on the images cover saving alone; the other expectations concern the overlay's
// state.
class MatchOverlayPictures : public ::testing::TestWithParam<std::pair<int, int>>, public TestSupport::AssetHost {
protected:
    MatchOverlayPictures() : AssetHost(Options()) {
        Initialize();
        // The art is loaded up front because the lookup given to the templates below answers at
        // once from this map and has no way to wait for a load.
        for (const auto& key : TableTemplateArtKeys()) sprites[key] = Load<Sprite>(key);
        hand = Load<AnimatorController>("animation/tutorial/HandAnimator");
        RegisterTableTemplates(
            templates,
            [this](const std::string& key) {
                // A find instead of an index keeps a key without art from adding an empty entry;
                // the template then gets null for that sprite.
                auto it = sprites.find(key);
                return it == sprites.end() ? nullptr : it->second;
            },
            [this](const std::string&) { return hand; });
        auto avatarList = std::make_shared<ZAV::Runtime::Services::ProfileAvatarLibrary>();
        // The file numbers start at 01 and are padded to two digits, while the list counts from 0:
        // index 0 holds avatar_01 and index 9 holds avatar_10.
        for (int i = 1; i <= 10; ++i)
            avatarList->_avatars.push_back(
                Load<Sprite>("art/avatars/avatar_" + std::string(i < 10 ? "0" : "") + std::to_string(i)));
        avatars->SetLibrary(avatarList);

        root = FeltCanvas("Canvas");
    }
    // Static because the constructor passes its result to the AssetHost base, before that base and
    // the fixture's own members exist.
    static ApplicationOptions Options() {
        ApplicationOptions options = TestSupport::HeadlessOptions(RendererKind::Software);
        options.width = GetParam().first;
        options.height = GetParam().second;
        return options;
    }
    // Turns the asynchronous load into a plain call: the result is read only once the load reports
    // that it is done, and the new object goes under the given parent.
    GameObject* Place(const std::string& key, GameObject* parent) {
        auto made = loader->LoadAssetAsync<Template>(key);
        Wait([&] { return made.IsDone(); });
        return made.Result()->Instantiate(parent);
    }
    // The size is part of the name, so the two parameter runs do not overwrite each other's
    // pictures: matchmake_order at 540 by 960 becomes matchmake_order_540x960.png.
    std::string Name(const std::string& what) const {
        return what + "_" + std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second) + ".png";
    }

    // Filled in the constructor; the sprite lookup registered with the templates reads it through
    // the fixture.
    std::map<std::string, std::shared_ptr<Sprite>> sprites;
    std::shared_ptr<const AnimatorController> hand;
    std::shared_ptr<ZAV::Runtime::Services::ProfileAvatarService> avatars =
        std::make_shared<ZAV::Runtime::Services::ProfileAvatarService>();
    std::shared_ptr<ZAV::SaveSystem::MOXPlayerDataData> player =
        TestSupport::Loaded<ZAV::SaveSystem::MOXPlayerDataData>();
    GameObject* root = nullptr;
};

// Takes two pictures from one run: the opponent's reveal and the result of the order roll.
TEST_P(MatchOverlayPictures, MatchmakingPresentsTheOpponentAndRollsForTheOrder) {
    auto* overlay = Place(MatchOverlayTemplateKeys::Matchmake, root)->GetComponent<MatchmakeOverlay>();
    ASSERT_TRUE(overlay);
    // The scene's dice sit above the overlays, at the middle of the screen as on the table.
    auto diceTemplate = ZAV::Runtime::GameUI::LoadAndRegisterDiceTemplateAsync(*loader, templates);
    Wait([&] { return diceTemplate.IsCompleted(); });
    auto* dice = diceTemplate.GetResult()->Instantiate(root)->GetComponent<ZAV::Runtime::GameUI::DiceController>();
    ASSERT_TRUE(dice);
    dice->SetServices(nullptr, nullptr, nullptr, nullptr);
    if (auto* rect = dice->GetGameObject().GetComponent<RectTransform>()) {
        // Both anchors sit on the same point of the edge at y = 1, so DiceTrayY is an offset from
        // that edge and not from the middle.
        rect->SetAnchorMin({0.5f, 1.f});
        rect->SetAnchorMax({0.5f, 1.f});
        rect->SetAnchoredPosition({0, DiceTrayY});
    }
    player->PlayerName = MatchOverlayTest::SaveString{"Robin"};
    overlay->SetServices(avatars, player, nullptr, dice);
    overlay->InitializeAsync("matchmake").Forget();
    overlay->ShowAsync(false).Forget();
    // Avatar indexes count from 0, so the player shows avatar_03, and the 6 passed to the sequence
    // below gives the opponent avatar_07.
    overlay->ConfigurePlayerProfile(2);
    // The forced faces fix the outcome. With 6 against 4 the player begins, and the wait for "You
    // go first." below depends on it.
    overlay->ConfigureForcedOrderRoll(6, 4);
    auto run = overlay->RunMatchmakeSequenceAsync("Marlow", 6, {});
    // A search from position 0 that must match there is a prefix test, so the wait does not depend
    // on the opponent's name.
    Wait([&] { return overlay->StatusText().rfind("You will play", 0) == 0; });
    App().StepSeconds(0.3);
    EXPECT_TRUE(App().GetRenderer().SaveScreenshot(Name("matchmake_opponent")));
    Wait([&] { return overlay->StatusText() == "You go first."; });
    App().StepSeconds(0.2);
    EXPECT_TRUE(App().GetRenderer().SaveScreenshot(Name("matchmake_order")));
    // Index 0 is the player and 1 the opponent.
    EXPECT_EQ(overlay->ResultFirstPlayerIndex(), 0);
}

// Builds a small table by hand, so that the coach marks have a board, tiles and a button to point
// at, then clicks through the steps up to the first tile step.
TEST_P(MatchOverlayPictures, ACoachMarkStepLightsATileAndPointsAtIt) {
    auto place = [&](const char* key, GameObject* parent, Vector2 position) {
        GameObject* object = templates.Find(key)->Instantiate(parent);
        object->GetComponent<RectTransform>()->SetAnchoredPosition(position);
        return object;
    };
    auto* board = GameObject::Create("PlayerBoard", root);
    auto* boardRect = board->AddComponent<RectTransform>();
    // With both anchors on one point, the size delta below is the board's real size, whatever the
    // canvas measures.
    boardRect->SetAnchorMin({0.5f, 0.36f});
    boardRect->SetAnchorMax({0.5f, 0.36f});
    boardRect->SetSizeDelta({1040, 460});
    board->AddComponent<Image>()->SetSprite(Load<Sprite>("art/table/board_frame"));
    std::vector<RectTransform*> tiles;
    for (int i = 0; i < 12; ++i) {
        // Two rows of six, centred on the board: columns run from -2.5 to 2.5 times 162, so from
        // -405 to 405. Tile index 8 is column 2 of the lower row, at -81, -100.
        GameObject* tile = place(TableTemplateKeys::Tile, board, {(i % 6 - 2.5f) * 162.f, i < 6 ? 100.f : -100.f});
        tile->SetName("Tile" + std::to_string(i + 1));
        tile->GetComponent<MOXTile>()->Initialize(i, {});
        // The index counts from 0 and the shown value from 1, so the tile at index 8 reads 9.
        tile->GetComponent<MOXTileText>()->Initialize(i, i + 1);
        tiles.push_back(tile->GetComponent<RectTransform>());
    }
    auto* roll = GameObject::Create("RollButton", root);
    auto* rollRect = roll->AddComponent<RectTransform>();
    rollRect->SetAnchorMin({0.5f, 0.f});
    rollRect->SetAnchorMax({0.5f, 0.f});
    rollRect->SetAnchoredPosition({0, 130});
    rollRect->SetSizeDelta({460, 150});
    roll->AddComponent<Image>()->SetSprite(Load<Sprite>("art/ui/button"));

    auto* overlay = Place(MatchOverlayTemplateKeys::Tutorial, root)->GetComponent<TutorialOverlay>();
    ASSERT_TRUE(overlay);
    overlay->SetServices(nullptr, player, nullptr);
    using Target = TutorialOverlay::Target;
    // The targets are handed over before the sequence starts, as the steps light up these rects.
    overlay->SetHighlightTarget(Target::Board, boardRect);
    overlay->SetHighlightTarget(Target::Action, rollRect);
    overlay->SetHighlightTarget(Target::PostRoll, tiles[8]);
    overlay->InitializeAsync("tutorial-overlay").Forget();
    overlay->ShowAsync(false).Forget();
    App().StepFrames(2);
    auto run = overlay->RunSequenceAsync();
    auto* coach = overlay->GetTransform()
                      .Find("Coach")
                      ->GetGameObject()
                      .GetComponent<ZAV::Runtime::Services::Tutorial::Tutorial>();
    // Through the text steps and the roll to the first tile step.
    while (overlay->ShownStep() != 0 && overlay->ShownStep() < 5) {
        // Kept from before the click, so that the wait below can tell the next step from this one.
        // It also waits out a 0, so a gap between two steps does not end the loop.
        const int step = overlay->ShownStep();
        if (step == 2) {
            App().StepSeconds(0.5);
            EXPECT_TRUE(App().GetRenderer().SaveScreenshot(Name("coach_mark_board")));
        }
        coach->ButtonClick();
        Wait([&] { return overlay->ShownStep() != step && overlay->ShownStep() != 0; });
    }
    // The loop also ends if no step is shown at the start or if a step beyond 5 appears; both must
    // fail here before the picture is taken.
    ASSERT_EQ(overlay->ShownStep(), 5);
    App().StepSeconds(0.6);  // the popup's pop-in and a press of the hand
    EXPECT_TRUE(App().GetRenderer().SaveScreenshot(Name("coach_mark_tile")));
}

INSTANTIATE_TEST_SUITE_P(Sizes, MatchOverlayPictures, ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}),
                         [](const auto& info) {
                             // Test names may hold letters, digits and underscores, hence a plain
                             // x between width and height, as in the picture names.
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
