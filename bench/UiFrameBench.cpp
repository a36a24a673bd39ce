// Frame time of a screen shaped like the match table (two boards of twelve tiles with numerals, panels,
// buttons, a rich-text caption), headless, with the software renderer (pixels) and the null renderer
// (layout, text and hit tests only). Reports p50 and p99 of the frame's work time from the engine's
// frame-time hook.

#include "engine/core/Application.h"
#include "engine/render/FrameTimeRecorder.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

namespace {

using namespace Engine;

GameObject* Rect(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 size, Vector2 position) {
    auto* object = GameObject::Create(name, parent);
    auto* rect = object->AddComponent<RectTransform>();
    rect->SetAnchorMin(anchor);
    rect->SetAnchorMax(anchor);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return object;
}

void BuildTable(const std::filesystem::path& assets) {
    auto panelArt = Sprite::FromSvgFile(assets / "art" / "ui" / "panel.svg");
    if (panelArt) panelArt->SetBorder(SpriteBorder{28, 28, 28, 28});
    auto buttonArt = Sprite::FromSvgFile(assets / "art" / "ui" / "button.svg");
    if (buttonArt) buttonArt->SetBorder(SpriteBorder{28, 28, 28, 28});

    auto* root = GameObject::Create("Table");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    root->AddComponent<CanvasScaler>();
    root->AddComponent<GraphicRaycaster>();
    auto* felt = Rect(root, "Felt", {0.5f, 0.5f}, {1080, 1920}, {0, 0})->AddComponent<Image>();
    felt->SetSprite(Sprite::FromSvgFile(assets / "art" / "ui" / "felt.svg"));
    for (int side = 0; side < 2; ++side) {
        auto* board =
            Rect(root, side ? "OpponentBoard" : "PlayerBoard", {0.5f, side ? 0.75f : 0.3f}, {1000, 400}, {0, 0})
                ->AddComponent<Image>();
        board->SetSprite(panelArt);
        board->SetType(Image::Type::Sliced);
        for (int i = 0; i < 12; ++i) {
            GameObject* tile = Rect(&board->GetGameObject(), "Tile" + std::to_string(i + 1),
                                    {(i % 6 + 0.5f) / 6.f, i < 6 ? 0.72f : 0.28f}, {150, 160}, {0, 0});
            auto* face = tile->AddComponent<Image>();
            face->SetColor(Color::Hex(0xF4E6C8));
            tile->AddComponent<Button>();
            auto* numeral = Rect(tile, "Numeral", {0.5f, 0.5f}, {150, 160}, {0, 0})->AddComponent<Text>();
            numeral->SetText(std::to_string(i + 1));
            numeral->SetFontSize(88);
            numeral->SetBold(true);
            numeral->SetColor(Color::Hex(0x3B2414));
            numeral->SetAlignment(TextAlignH::Center, TextAlignV::Middle);
        }
    }
    auto* roll = Rect(root, "RollButton", {0.5f, 0.08f}, {600, 170}, {0, 0})->AddComponent<Image>();
    roll->SetSprite(buttonArt);
    roll->SetType(Image::Type::Sliced);
    auto* caption = Rect(&roll->GetGameObject(), "Label", {0.5f, 0.5f}, {600, 170}, {0, 0})->AddComponent<Text>();
    caption->SetText("Reroll <color=#B27F00>25</color>");
    caption->SetFontSize(72);
    caption->SetAlignment(TextAlignH::Center, TextAlignV::Middle);
    auto* turn = Rect(root, "TurnText", {0.5f, 0.52f}, {1000, 120}, {0, 0})->AddComponent<Text>();
    turn->SetText("Your turn: shut tiles that add up to <b>9</b>");
    turn->SetFontSize(52);
    turn->SetAlignment(TextAlignH::Center, TextAlignV::Middle);
}

void RunFrames(benchmark::State& state, RendererKind kind) {
    std::random_device rd;
    auto data = std::filesystem::temp_directory_path() / ("uibench-" + std::to_string(rd()));
    ApplicationOptions options;
    options.backend = Backend::Headless;
    options.renderer = kind;
    options.dataFolder = data;
    {
        Application app(options);
        SceneManager scenes(app);
        CanvasSystem canvases(app);
        BuildTable(app.AssetFolder());
        app.StepFrames(3);  // atlases and rasterised art warm
        FrameTimeRecorder recorder(app);
        for (auto _ : state) app.StepFrames(1);
        state.counters["p50_ms"] = recorder.Percentile(0.5) * 1000.0;
        state.counters["p99_ms"] = recorder.Percentile(0.99) * 1000.0;
        state.counters["graphics"] = canvases.LastFrameGraphics();
    }
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
}

void BM_TableFrameSoftware(benchmark::State& state) {
    RunFrames(state, RendererKind::Software);
}
void BM_TableFrameNull(benchmark::State& state) {
    RunFrames(state, RendererKind::Null);
}

BENCHMARK(BM_TableFrameSoftware)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableFrameNull)->Unit(benchmark::kMillisecond);

}  // namespace
