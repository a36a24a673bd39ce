// Frame time of the match table while both dice roll: 24 tiles with numerals, two player panels with
// avatars and texts, the dice tray with two projected cubes whose animators play the roll states back to
// back, at 540x960, headless, with the software renderer (pixels) and the null renderer (layout,
// animation, geometry and hit tests only). Reports p50 and p99 of the frame's work time.

#include "engine/animation/Animator.h"
#include "engine/mesh/DiceCubeRenderer.h"
#include "engine/render/FrameTimeRecorder.h"
#include "engine/render/Sprite.h"
#include "engine/runtime/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>

namespace {

using namespace Engine;
namespace fs = std::filesystem;

// Both anchors take the same point, a fraction of the parent (0.5, 0.5 is its middle), so the size
// delta is the rectangle's full size and the position is an offset from that point. The
// RectTransform goes on first, before callers add graphics to the returned object.
GameObject* Rect(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 size, Vector2 position) {
    auto* object = GameObject::Create(name, parent);
    auto* rect = object->AddComponent<RectTransform>();
    rect->SetAnchorMin(anchor);
    rect->SetAnchorMax(anchor);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return object;
}

// A missing or malformed file ends in a parse_error exception, because nlohmann's parse throws by
// default, on an empty stream too.
nlohmann::json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

// The controller's JSON refers to its clips by key. The callback turns each key into a path under
// the asset folder, adds ".json" and parses that file as a clip.
std::shared_ptr<AnimatorController> DiceController(const fs::path& assets) {
    auto data = ReadJson(assets / "animation/dice/DiceAnimator.json");
    return AnimatorController::Parse(data, "dice", [&](const std::string& key) {
        return AnimationClip::Parse(ReadJson(assets / (key + ".json")), key);
    });
}

// Returns the Text so that callers can chain a colour; a label without one keeps the component's
// default.
Text* Label(GameObject* parent, const std::string& text, Vector2 anchor, Vector2 size, float fontSize) {
    auto* label = Rect(parent, "Label", anchor, size, {0, 0})->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetBold(true);
    label->SetAlignment(TextAlignH::Center, TextAlignV::Middle);
    return label;
}

// Needs a live Application with its scene and canvas systems, which RunFrames constructs first.
// The returned animators are plain pointers to components of scene objects, so they must not be
// used after the application is gone.
std::vector<Animator*> BuildTable(const fs::path& assets) {
    auto art = [&](const std::string& path) { return Sprite::FromSvgFile(assets / "art" / path); };
    auto panelArt = art("ui/panel.svg");
    // Both panels share this sprite, so the border their sliced drawing uses is set once, and only
    // if the art loaded.
    if (panelArt) panelArt->SetBorder(SpriteBorder{28, 28, 28, 28});
    auto open = art("table/tile_open.svg"), shut = art("table/tile_shut.svg");

    auto* root = GameObject::Create("Table");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    root->AddComponent<CanvasScaler>();
    root->AddComponent<GraphicRaycaster>();
    Rect(root, "Felt", {0.5f, 0.5f}, {1080, 1920}, {0, 0})->AddComponent<Image>()->SetSprite(art("ui/felt.svg"));
    for (int side = 0; side < 2; ++side) {
        auto* panel =
            Rect(root, side ? "OpponentPanel" : "PlayerPanel", {0.5f, side ? 0.93f : 0.17f}, {1000, 180}, {0, 0})
                ->AddComponent<Image>();
        panel->SetSprite(panelArt);
        panel->SetType(Image::Type::Sliced);
        Rect(&panel->GetGameObject(), "Avatar", {0.1f, 0.5f}, {150, 150}, {0, 0})
            ->AddComponent<Image>()
            ->SetSprite(art(side ? "avatars/avatar_06.svg" : "avatars/avatar_01.svg"));
        Rect(&panel->GetGameObject(), "Frame", {0.1f, 0.5f}, {168, 168}, {0, 0})
            ->AddComponent<Image>()
            ->SetSprite(art("avatars/avatar_frame.svg"));
        Label(&panel->GetGameObject(), side ? "Zorez" : "You", {0.4f, 0.65f}, {400, 80}, 52)
            ->SetColor(Color::Hex(0x2B2118));
        Label(&panel->GetGameObject(), "Total 37", {0.4f, 0.3f}, {400, 70}, 44)->SetColor(Color::Hex(0x2B2118));
        Label(&panel->GetGameObject(), "+12", {0.85f, 0.5f}, {200, 100}, 64)->SetColor(Color::Hex(0xB27F00));

        auto* board =
            Rect(root, side ? "OpponentBoard" : "PlayerBoard", {0.5f, side ? 0.76f : 0.36f}, {1040, 437}, {0, 0})
                ->AddComponent<Image>();
        board->SetSprite(art("table/board_frame.svg"));
        for (int i = 0; i < 12; ++i) {
            // Shuts indices 2, 6 and 10, which are tiles 3, 7 and 11 of each board, so both tile
            // sprites and the tilted drawing are part of the measured frame.
            bool isShut = i % 4 == 2;
            // Six columns and two rows, with x squeezed into the middle 93% of the board: column 0
            // lands at 0.5 / 6 * 0.93 + 0.035 = 0.1125 and column 5 at 0.8875.
            GameObject* tile = Rect(&board->GetGameObject(), "Tile" + std::to_string(i + 1),
                                    {(i % 6 + 0.5f) / 6.f * 0.93f + 0.035f, i < 6 ? 0.72f : 0.3f}, {142, 157}, {0, 0});
            tile->AddComponent<Image>()->SetSprite(isShut ? shut : open);
            tile->AddComponent<Button>();
            if (isShut) tile->GetTransform().SetLocalEulerAngles(Vector3{55, 0, 0});
            Label(tile, std::to_string(i + 1), {0.5f, 0.5f}, {142, 150}, 84)->SetColor(Color::Hex(0x3B2414));
        }
    }
    Rect(root, "Tray", {0.5f, 0.56f}, {760, 356}, {0, 0})->AddComponent<Image>()->SetSprite(art("table/dice_tray.svg"));
    Label(root, "Round 2/3", {0.5f, 0.64f}, {600, 80}, 48);
    Label(root, "Your turn: shut tiles that add up to 9", {0.5f, 0.48f}, {1000, 80}, 44);

    auto controller = DiceController(assets);
    std::vector<Animator*> animators;
    const char* styles[2] = {"dice/classic_texture.svg", "dice/ruby_texture.svg"};
    for (int d = 0; d < 2; ++d) {
        GameObject* die = Rect(root, "Die" + std::to_string(d), {0.5f, 0.56f}, {230, 230}, {d ? 150.f : -150.f, 0});
        // KeepRolling finds the cube by the path "Tumble/Body" from the animator's object, so
        // these names and this nesting must stay in step with it.
        GameObject* tumble = Rect(die, "Tumble", {0.5f, 0.5f}, {230, 230}, {0, 0});
        auto* cube = Rect(tumble, "Body", {0.5f, 0.5f}, {230, 230}, {0, 0})->AddComponent<DiceCubeRenderer>();
        // One material per die keeps the two textures apart, while the controller is parsed once
        // and shared.
        auto material = std::make_shared<Material>("Dice", std::initializer_list<std::string_view>{"_MainTex"});
        material->SetTexture(Shader::PropertyToID("_MainTex"), art(styles[d]));
        cube->SetSharedMaterial(material);
        auto* animator = die->AddComponent<Animator>();
        animator->SetController(controller);
        animators.push_back(animator);
    }
    return animators;
}

// Keeps both dice rolling: up, then down with a new face, then up again.
void KeepRolling(const std::vector<Animator*>& animators, int frame) {
    for (Animator* animator : animators) {
        AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
        // While Dice_Down plays, neither branch matches and the die is left alone. Nothing here
        // plays Idle, so the next roll depends on the controller returning to it.
        if (info.IsName("Idle")) {
            animator->Play("Dice_Up", 0, 0.f);
        } else if (info.IsName("Dice_Up") && info.normalizedTime >= 1.f) {
            Transform& body = animator->GetGameObject().Find("Tumble/Body")->GetTransform();
            // The face follows the frame number: frame 13 gives index 1. Dice that finish rising
            // in the same frame get the same face. The number must not be negative, or the index
            // would leave the table.
            body.SetLocalEulerAngles(DiceCubeRenderer::FaceEulerAngles()[static_cast<size_t>(frame % 6)]);
            animator->Play("Dice_Down", 0, 0.f);
        }
    }
}

void RunFrames(benchmark::State& state, RendererKind kind) {
    std::random_device rd;
    // A random suffix gives each run a data folder of its own.
    auto data = fs::temp_directory_path() / ("tablebench-" + std::to_string(rd()));
    ApplicationOptions options;
    options.backend = Backend::Headless;
    options.renderer = kind;
    options.width = 540;
    options.height = 960;
    options.dataFolder = data;
    {
        // The inner scope destroys the recorder, canvases, scenes and application, in that order,
        // before the data folder is deleted below.
        Application app(options);
        SceneManager scenes(app);
        CanvasSystem canvases(app);
        auto animators = BuildTable(app.AssetFolder());
        // Every raster size a rolling die is drawn at is made once before timing starts.
        for (int i = 0; i < 120; ++i) {
            KeepRolling(animators, i);
            app.StepFrames(1);
        }
        // Created after the warm-up, so those 120 frames stay out of the percentiles.
        FrameTimeRecorder recorder(app);
        int frame = 0;
        for (auto _ : state) {
            KeepRolling(animators, ++frame);
            app.StepFrames(1);
        }
        state.counters["p50_ms"] = recorder.Percentile(0.5) * 1000.0;
        state.counters["p99_ms"] = recorder.Percentile(0.99) * 1000.0;
        state.counters["graphics"] = canvases.LastFrameGraphics();
    }
    // With an error code, remove_all reports a failed deletion instead of throwing, so a leftover
    // folder does not end the benchmark.
    std::error_code ignored;
    fs::remove_all(data, ignored);
}

void BM_RollingTableSoftware(benchmark::State& state) {
    RunFrames(state, RendererKind::Software);
}
void BM_RollingTableNull(benchmark::State& state) {
    RunFrames(state, RendererKind::Null);
}

// A fixed count stops the library from calling the function again with growing counts, which would
// rebuild the table and repeat the warm-up. It also sets how many samples p99 rests on: about 6 of
// 600 frames lie above it here, about 30 of 3000 below.
BENCHMARK(BM_RollingTableSoftware)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_RollingTableNull)->Unit(benchmark::kMillisecond)->Iterations(3000);

}  // namespace
