// The table's pieces from the shipped catalogue: every template entry is registered and builds, and a
// board with open, shut, hinted and refused tiles, both panels and a flying value is drawn with the
// software renderer into table_pieces.png in the test's working folder, for a person to look at.

#include "engine/assets/AssetLoader.h"
#include "engine/core/Application.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game_ui/EndGameTemplate.h"
#include "game_ui/InGameProfileWidget.h"
#include "game_ui/MOXFlyingScore.h"
#include "game_ui/MOXTile.h"
#include "game_ui/MOXTileText.h"
#include "game_ui/TableTemplates.h"
#include "menus/MenuTemplates.h"
#include "menus/ShopTemplates.h"
#include "support/AssetHost.h"
#include "ui/system/ProfileAvatarService.h"
#include "widgets/WidgetTemplates.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace Engine;
using namespace ZAV::Runtime::Core;

// Draws the table with real art. The lookups handed to the template registrations search `sprites`
// through `this` whenever they are called, so the map has to live as long as anything may call
// them, and art loaded after a registration is visible to it as well.
class TablePieces : public ::testing::Test, public TestSupport::AssetHost {
protected:
    // The base takes its options before this object is complete, which is why `Options()` is
    // static; `Initialize()` then runs in the body, once the base stands.
    TablePieces() : AssetHost(Options()) { Initialize(); }
    static ApplicationOptions Options() {
        // The software renderer draws real pixels without a window, which the two screenshots at
        // the end of the test need.
        ApplicationOptions options = TestSupport::HeadlessOptions(RendererKind::Software);
        options.width = 540;
        options.height = 960;
        return options;
    }
    // Fills `templates` for the whole test. Art is loaded ahead of the registration that uses it,
    // so a builder finds its sprite whether it asks during registration or later at
    // `Instantiate()`.
    void RegisterWithArt() {
        for (const auto& key : TableTemplateArtKeys()) sprites[key] = Load<Sprite>(key);
        RegisterTableTemplates(templates, [this](const std::string& key) {
            auto it = sprites.find(key);
            return it == sprites.end() ? nullptr : it->second;
        });
        for (const auto& key : WidgetTemplateArtKeys()) sprites[key] = Load<Sprite>(key);
        for (const auto& key : EndGameTemplateArtKeys()) sprites[key] = Load<Sprite>(key);
        // `find` rather than `operator[]`: an unknown key gives null and leaves no empty entry in
        // the map.
        auto lookup = [this](const std::string& key) {
            auto it = sprites.find(key);
            return it == sprites.end() ? nullptr : it->second;
        };
        RegisterWidgetTemplates(templates, lookup);
        RegisterEndGameTemplates(templates, lookup);
        // The menus' templates share the catalogue's ui/ keys, so every entry there has its builder.
        ZAV::Runtime::Core::UI::RegisterMenuTemplates(templates, App().AssetFolder());
        // No art list is loaded for the shop, so a key outside the table, widget and end-game
        // lists comes back null here.
        ZAV::Runtime::Core::UI::RegisterShopTemplates(templates, [this](const std::string& key) {
            auto it = sprites.find(key);
            return it == sprites.end() ? nullptr : it->second;
        });
    }

    std::map<std::string, std::shared_ptr<Sprite>> sprites;
};

TEST_F(TablePieces, EveryTemplateEntryBuildsAndTheBoardIsDrawn) {
    RegisterWithArt();
    auto catalogue = loader->Catalogue();
    ASSERT_TRUE(catalogue);
    int built = 0;
    for (const AssetEntry& entry : catalogue->Entries()) {
        // `rfind` from position 0 can match only at the start, so this is a prefix test: "ui/x"
        // gives 0 and stays, "art/ui/x" gives npos and is skipped.
        if (entry.type != AssetType::Template || entry.key.rfind("ui/", 0) != 0) continue;
        auto made = Load<Template>(entry.key);
        ASSERT_TRUE(made) << entry.key;
        GameObject* object = made->Instantiate();
        ASSERT_TRUE(object) << entry.key;
        // Removed at once, so none of the trial objects is left in the scene that is drawn further
        // down.
        GameObject::DestroyImmediate(object);
        ++built;
    }
    // Without a lower bound, a catalogue with no "ui/" templates would pass the loop without a
    // single check.
    EXPECT_GE(built, 9);

    auto* root = FeltCanvas("Table");

    // Builds a registered template under `parent` and pins it: both anchors sit on one point, so
    // `position` is an offset from that point and the template keeps its own size. The result of
    // `Find` is used directly, so the key must be registered first.
    auto place = [&](const char* key, GameObject* parent, Vector2 anchor, Vector2 position) {
        GameObject* object = templates.Find(key)->Instantiate(parent);
        auto* rect = object->GetComponent<RectTransform>();
        rect->SetAnchorMin(anchor);
        rect->SetAnchorMax(anchor);
        rect->SetAnchoredPosition(position);
        return object;
    };
    // With both anchors on one point, the size delta is the frame's whole size. Tiles become
    // children of the frame, so their positions count from its middle.
    auto frame = [&](Vector2 anchor, Vector2 size) {
        auto* object = GameObject::Create("Board", root);
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetAnchorMin(anchor);
        rect->SetAnchorMax(anchor);
        rect->SetSizeDelta(size);
        auto* image = object->AddComponent<Image>();
        image->SetSprite(Load<Sprite>("art/table/board_frame"));
        return object;
    };

    auto avatars = std::make_shared<ZAV::Runtime::Services::ProfileAvatarLibrary>();
    // Pads to two digits to match the asset keys: 1 gives "avatar_01", 10 gives "avatar_10".
    for (int i = 1; i <= 10; ++i)
        avatars->_avatars.push_back(
            Load<Sprite>("art/avatars/avatar_" + std::string(i < 10 ? "0" : "") + std::to_string(i)));
    auto service = std::make_shared<ZAV::Runtime::Services::ProfileAvatarService>();
    service->SetLibrary(avatars);

    auto* opponent =
        place(TableTemplateKeys::OpponentPanel, root, {0.5f, 1.f}, {0, -130})->GetComponent<InGameProfileWidget>();
    opponent->Configure(nullptr, service, nullptr, false);
    opponent->SetAvatarFromIndex(6, false);
    opponent->SetName("Marlow");
    opponent->UpdateTotalScore(23);

    GameObject* opponentBoard = frame({0.5f, 0.76f}, {1000, 250});
    GameObject* playerBoard = frame({0.5f, 0.36f}, {1040, 460});
    std::vector<MOXTile*> tiles;
    std::vector<MOXTileText*> numbers;
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < 12; ++i) {
            const bool mine = side == 1;
            GameObject* board = mine ? playerBoard : opponentBoard;
            // Two rows of six, centred on the board. The column less 2.5 runs from -2.5 to 2.5, so
            // the player's tiles span -405 to 405. The player's i = 7 is column 1 of the second
            // row: x = -1.5 * 162 = -243, y = -100.
            const float x = mine ? (i % 6 - 2.5f) * 162.f : (i % 6 - 2.5f) * 150.f;
            const float y = mine ? (i < 6 ? 100.f : -100.f) : (i < 6 ? 55.f : -55.f);
            GameObject* tile =
                place(mine ? TableTemplateKeys::Tile : TableTemplateKeys::OpponentTile, board, {0.5f, 0.5f}, {x, y});
            tile->GetComponent<MOXTile>()->Initialize(i, {});
            tile->GetComponent<MOXTileText>()->Initialize(i, i + 1);
            if (mine) {
                // Both lists grow together and for the player's side alone, so one index names a
                // tile and its number in the steps below.
                tiles.push_back(tile->GetComponent<MOXTile>());
                numbers.push_back(tile->GetComponent<MOXTileText>());
            } else if (i == 1 || i == 4 || i == 10) {
                // Face and number are separate components, so both have to be told of each change
                // of state.
                tile->GetComponent<MOXTile>()->SetState(false);
                tile->GetComponent<MOXTileText>()->SetState(false);
            }
        }
    }
    auto* player =
        place(TableTemplateKeys::PlayerPanel, root, {0.5f, 0.f}, {0, 300})->GetComponent<InGameProfileWidget>();
    player->Configure(nullptr, service, nullptr, false);
    player->SetAvatarFromIndex(2, false);
    player->SetName("You");
    player->UpdateTotalScore(31);

    App().StepFrames(2);
    for (int shut : {2, 5, 8}) {
        tiles[static_cast<size_t>(shut)]->SetState(false);
        numbers[static_cast<size_t>(shut)]->SetState(false);
    }
    // Longer than the 0.2 s fold sampled in the tile tests, so the three tiles lie shut before the
    // next animations start.
    App().StepSeconds(0.5);
    // Tiles 0, 6 and 10 are still open; a shut tile would take neither hint nor refusal.
    for (int hinted : {0, 6}) {
        tiles[static_cast<size_t>(hinted)]->PlayHintAnimation();
        numbers[static_cast<size_t>(hinted)]->PlayHintAnimation();
    }
    tiles[10]->PlayInvalidClickAnimation(1);
    numbers[10]->PlayInvalidClickAnimation(1);
    // One start point pairs with one value. The test does not wait for the flight, so that the
    // pictures can catch it on its way.
    auto flight = player->AnimateTileScoresAsync({tiles[3]->GetVisualCenterWorldPosition()}, {4}, 4);
    App().StepSeconds(0.08);  // the refusal's red and the flying value's pop
    EXPECT_TRUE(App().GetRenderer().SaveScreenshot("table_pieces_refusal.png"));
    // About 0.30 s after the start: the refusal has ended at 0.25 s, and the green is two thirds
    // through its 0.18 s fade-in, which OutSine turns into about 87 % of full strength.
    App().StepSeconds(0.22);  // the hint's green
    EXPECT_TRUE(App().GetRenderer().SaveScreenshot("table_pieces.png"));
}

}  // namespace
