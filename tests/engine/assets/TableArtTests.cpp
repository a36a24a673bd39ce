// The table's shipped art and animation assets: every catalogue key loads through the asset loader,
// the dice styles the dice library names are face-style textures, and a frame of the table with two
// dice of two styles beside open and shut tiles is written as table_art.png (and table_art_rolling.png
// mid-roll) in the test's working folder, for a person to look at.

#include "engine/animation/Animator.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/JsonAsset.h"
#include "engine/core/Application.h"
#include "engine/mesh/DiceCubeRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace Engine;

// Builds the same stack as the game's table needs, with the software renderer so that frames have
// pixels to save. No asset folder is set, so the loader works on the application's default one.
class TableArt : public ::testing::Test {
protected:
    TableArt() {
        ApplicationOptions options;
        options.backend = Backend::Headless;
        options.renderer = RendererKind::Software;
        app = std::make_unique<TestSupport::TestApp>(options);
        scenes = std::make_unique<SceneManager>(*app);
        canvases = std::make_unique<CanvasSystem>(*app);
        loader = std::make_unique<AssetLoader>(*app, templates, scenes.get());
    }
    // The loader, canvas system and scene manager were each given the application, so they go
    // before it, in reverse order of construction.
    ~TableArt() override {
        loader.reset();
        canvases.reset();
        scenes.reset();
        app.reset();
    }

    // Turns an asynchronous load into a blocking one by stepping frames until the handle is done.
    // A failure or timeout is recorded but not fatal, since a function that returns a value cannot
    // use ASSERT, and the result may then be null. Callers that dereference it must check it
    // first.
    template <typename T>
    std::shared_ptr<T> Load(const std::string& key) {
        auto handle = loader->LoadAssetAsync<T>(key);
        // Bounded in wall time: loads run on the pool, slowly under the sanitizers.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!handle.IsDone() && std::chrono::steady_clock::now() < deadline) {
            app->StepFrames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        EXPECT_EQ(handle.Status(), AsyncOperationStatus::Succeeded) << key << ": " << handle.Error();
        return handle.Result();
    }

    // Both anchors are the same point, so the rectangle does not stretch with its parent: size is
    // its real size and position is its offset from that point. An anchor of {0.5, 0.5} with a
    // zero position centres it.
    static GameObject* Rect(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 size,
                            Vector2 position) {
        auto* object = GameObject::Create(name, parent);
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetAnchorMin(anchor);
        rect->SetAnchorMax(anchor);
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        return object;
    }
    Image* Picture(GameObject* parent, const std::string& key, Vector2 anchor, Vector2 size, Vector2 position) {
        // The catalogue key doubles as the object's name.
        auto* image = Rect(parent, key, anchor, size, position)->AddComponent<Image>();
        image->SetSprite(Load<Sprite>(key));
        image->SetPreserveAspect(true);
        return image;
    }
    // A die as a template would build it: the animator on the root drives "Tumble"; the body shows the
    // value and draws the cube with the style's texture.
    GameObject* Die(GameObject* parent, const std::string& name, Vector2 position, const std::string& style,
                    int value) {
        // Three levels keep two rotations apart: the animation writes to Tumble, while the value's
        // rotation sits on Body and survives every roll. The names matter, since the tests look up
        // "Tumble/Body" from the root.
        GameObject* root = Rect(parent, name, {0.5f, 0.5f}, {230, 230}, position);
        GameObject* tumble = Rect(root, "Tumble", {0.5f, 0.5f}, {230, 230}, {0, 0});
        GameObject* body = Rect(tumble, "Body", {0.5f, 0.5f}, {230, 230}, {0, 0});
        auto* cube = body->AddComponent<DiceCubeRenderer>();
        // Each die gets its own material, so setting one style's texture leaves the other die
        // alone.
        auto material = std::make_shared<Material>("Dice", std::initializer_list<std::string_view>{"_MainTex"});
        // The style is the middle of a key: "ruby" gives "dice/ruby_texture".
        material->SetTexture(Shader::PropertyToID("_MainTex"), Load<Sprite>("dice/" + style + "_texture"));
        cube->SetSharedMaterial(material);
        // The table starts at zero, so a 5 reads entry 4. The value must be a face from 1 to 6; a
        // 0 would wrap to a huge index.
        body->GetTransform().SetLocalEulerAngles(DiceCubeRenderer::FaceEulerAngles()[static_cast<size_t>(value - 1)]);
        root->AddComponent<Animator>()->SetController(Load<AnimatorController>("animation/dice/DiceAnimator"));
        return root;
    }

    std::unique_ptr<TestSupport::TestApp> app;
    std::unique_ptr<SceneManager> scenes;
    std::unique_ptr<CanvasSystem> canvases;
    TemplateRegistry templates;
    std::unique_ptr<AssetLoader> loader;
};

TEST_F(TableArt, EveryCatalogueKeyLoadsAndEveryDiceStyleIsAFaceTexture) {
    auto init = loader->InitializeAsync();
    // The catalogue is read on the pool: give it wall time, not only frames, on a loaded machine.
    const auto initDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The loop can also end by timeout; the catalogue check below then stops the test.
    while (!init.IsDone() && std::chrono::steady_clock::now() < initDeadline) {
        app->StepFrames(1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    auto catalogue = loader->Catalogue();
    ASSERT_TRUE(catalogue);
    int loaded = 0;
    // Only sprites, clips and controllers are loaded and counted here; entries of other types are
    // passed over.
    for (const AssetEntry& entry : catalogue->Entries()) {
        if (entry.type == AssetType::Sprite) {
            auto sprite = Load<Sprite>(entry.key);
            ASSERT_TRUE(sprite) << entry.key;
            EXPECT_GT(sprite->Width(), 0.f) << entry.key;
            ++loaded;
        } else if (entry.type == AssetType::AnimationClip) {
            EXPECT_TRUE(Load<AnimationClip>(entry.key)) << entry.key;
            ++loaded;
        } else if (entry.type == AssetType::AnimatorController) {
            EXPECT_TRUE(Load<AnimatorController>(entry.key)) << entry.key;
            ++loaded;
        }
    }
    // A lower bound, so that a catalogue that lost most of its art cannot pass just because the
    // few entries left do load.
    EXPECT_GE(loaded, 50);

    auto library = Load<JsonAsset>("config/DiceLibrarySO");
    ASSERT_TRUE(library);
    // The library names its textures by catalogue key, which ties the two files together: a
    // renamed key fails here.
    for (const auto& dice : library->data["_dice"]) {
        std::string key = dice["DiceTexture"].get<std::string>();
        auto texture = Load<Sprite>(key);
        ASSERT_TRUE(texture) << key;
        // Six square faces in three columns and two rows give 3 / 2 = 1.5, for instance 300 by 200
        // pixels.
        EXPECT_FLOAT_EQ(texture->Width() / texture->Height(), 1.5f) << key << " holds three by two faces";
    }

    auto dice = Load<AnimatorController>("animation/dice/DiceAnimator");
    auto hand = Load<AnimatorController>("animation/tutorial/HandAnimator");
    // Fatal, because both controllers are dereferenced below.
    ASSERT_TRUE(dice && hand);
    // FindState returns an index, so a result of zero or more means the state exists. The check
    // also covers the index used for `down` further on.
    for (const char* state : {"Dice_Up", "Dice_Down"})
        EXPECT_GE(dice->Layers()[0].FindState(Animator::StringToHash(state)), 0) << state;
    EXPECT_GE(hand->Layers()[0].FindState(Animator::StringToHash("Click")), 0);
    // The landing ends with the tumble undone, so the face the body was turned to is the one on top.
    const AnimatorState& down =
        dice->Layers()[0].states[static_cast<size_t>(dice->Layers()[0].FindState(Animator::StringToHash("Dice_Down")))];
    // At its last moment the clip must leave Tumble at rest: 1 on the scale tracks and 0 on the
    // others. Any remainder would tilt the die away from the face set on Body.
    for (const FloatTrack& track : down.clip->FloatTracks()) {
        float end = track.curve.Evaluate(down.clip->Length());
        // The range test relies on the three scale properties standing next to each other in the
        // enum, X first and Z last.
        bool scale = track.property >= AnimatedProperty::LocalScaleX && track.property <= AnimatedProperty::LocalScaleZ;
        EXPECT_NEAR(end, scale ? 1.f : 0.f, 1e-4f);
    }
}

TEST_F(TableArt, TwoDiceOfTwoStylesBesideOpenAndShutTiles) {
    auto* root = GameObject::Create("Table");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    root->AddComponent<CanvasScaler>();
    // The felt is 1080 by 1920 units, the area the other positions are worked out for.
    auto* felt = Rect(root, "Felt", {0.5f, 0.5f}, {1080, 1920}, {0, 0})->AddComponent<Image>();
    felt->SetSprite(Load<Sprite>("art/ui/felt"));

    // Opponent card: avatar in its frame.
    Picture(root, "art/avatars/avatar_06", {0.16f, 0.92f}, {150, 150}, {0, 0});
    // Same anchor as the avatar but 18 units larger, which leaves a 9 unit border on each side.
    Picture(root, "art/avatars/avatar_frame", {0.16f, 0.92f}, {168, 168}, {0, 0});
    Picture(root, "art/avatars/avatar_01", {0.16f, 0.2f}, {150, 150}, {0, 0});
    Picture(root, "art/avatars/avatar_frame", {0.16f, 0.2f}, {168, 168}, {0, 0});
    Picture(root, "art/icons/gear", {0.92f, 0.955f}, {80, 80}, {0, 0});
    Picture(root, "art/icons/star", {0.4f, 0.92f}, {70, 70}, {0, 0});
    Picture(root, "art/ui/coin", {0.6f, 0.92f}, {70, 70}, {0, 0});

    // The tray with both dice.
    Picture(root, "art/table/dice_tray", {0.5f, 0.67f}, {760, 356}, {0, 0});
    // The dice hang from the canvas centre, the tray from height 0.67. The difference, 0.17 of
    // 1920, is 326.4, and the -2 sets them slightly lower, at 324.4. At 150 to either side, two
    // dice 230 wide leave a gap of 70.
    GameObject* first = Die(root, "FirstDie", {-150, 0.17f * 1920 - 2}, "classic", 5);
    GameObject* second = Die(root, "SecondDie", {150, 0.17f * 1920 - 2}, "ruby", 3);

    // The player's board: two rows of six tiles, 3, 6 and 9 shut (tipped back and darkened).
    auto* board = Picture(root, "art/table/board_frame", {0.5f, 0.4f}, {1040, 437}, {0, 0});
    auto open = Load<Sprite>("art/table/tile_open");
    auto shut = Load<Sprite>("art/table/tile_shut");
    for (int i = 0; i < 12; ++i) {
        // Indexes start at zero, so 2, 5 and 8 are tiles 3, 6 and 9.
        bool isShut = i == 2 || i == 5 || i == 8;
        // The columns are spread over the middle 93 percent of the board. Column 0 lands at 0.5 /
        // 6 * 0.93 + 0.035 = 0.1125 and column 5 at 0.8875, equally far from both edges. Tiles 1
        // to 6 form the row at 0.72, the rest the one at 0.3.
        GameObject* tile = Rect(&board->GetGameObject(), "Tile" + std::to_string(i + 1),
                                {(i % 6 + 0.5f) / 6.f * 0.93f + 0.035f, i < 6 ? 0.72f : 0.3f}, {142, 157}, {0, 0});
        auto* face = tile->AddComponent<Image>();
        face->SetSprite(isShut ? shut : open);
        // As a child of the tile, the numeral tips back with it.
        auto* numeral = Rect(tile, "Numeral", {0.5f, 0.5f}, {142, 150}, {0, 4})->AddComponent<Text>();
        numeral->SetText(std::to_string(i + 1));
        numeral->SetFontSize(84);
        numeral->SetBold(true);
        numeral->SetColor(Color::Hex(isShut ? 0x6E5A43 : 0x3B2414));
        numeral->SetAlignment(TextAlignH::Center, TextAlignV::Middle);
        if (isShut) {
            tile->GetTransform().SetLocalEulerAngles(Vector3{55, 0, 0});
            Color tint{140, 140, 140, 255};
            face->SetColor(tint);
            // The tile's colour applies to its own image, so the numeral is darkened separately.
            // 140 of 255 leaves about 55 percent of each channel.
            numeral->SetColor(MultiplyColor(numeral->GetColor(), tint));
        }
    }
    // Picture switches aspect keeping on; the button must fill its whole box, so it is switched
    // off again.
    Picture(root, "art/ui/button", {0.5f, 0.07f}, {560, 150}, {0, 0})->SetPreserveAspect(false);

    app->StepFrames(2);
    EXPECT_TRUE(app->GetRenderer().SaveScreenshot("table_art.png"));
    // Confirms that the angles Die took from the table really turn the wanted face to the viewer.
    EXPECT_EQ(first->Find("Tumble/Body")->GetComponent<DiceCubeRenderer>()->FaceTowardsViewer(), 5);
    EXPECT_EQ(second->Find("Tumble/Body")->GetComponent<DiceCubeRenderer>()->FaceTowardsViewer(), 3);

    // Mid-roll: the tumble turns the whole die; once the landing ends the value is on top again.
    for (GameObject* die : {first, second}) die->GetComponent<Animator>()->Play("Dice_Up", 0, 0.f);
    // Thirteen frames have to stop inside the roll, or the picture would show a die at rest.
    app->StepFrames(1 + 12);
    EXPECT_TRUE(app->GetRenderer().SaveScreenshot("table_art_rolling.png"));
    for (GameObject* die : {first, second}) die->GetComponent<Animator>()->Play("Dice_Down", 0, 0.f);
    // These 31 frames must cover the whole landing and the change to "Idle", which the last check
    // asks for; a longer landing clip needs more.
    app->StepFrames(1 + 30);
    EXPECT_EQ(first->Find("Tumble/Body")->GetComponent<DiceCubeRenderer>()->FaceTowardsViewer(), 5);
    EXPECT_TRUE(first->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

}  // namespace
