// Frame time of a screen shaped like the match table (two boards of twelve tiles with numerals, panels,
// buttons, a rich-text caption), headless, with the software renderer (pixels) and the null renderer
// (layout, text and hit tests only). Reports p50 and p99 of the frame's work time from the engine's
// frame-time hook.
//
// Screens: the table alone (54 graphics) and the table over a grid of small labelled tiles (500 graphics,
// like a shop page kept alive behind it). Each is measured with nothing changing between frames and with
// two dice and one tile moving every frame. The start-up figures build an application and its first
// screen from nothing and time the first frame and the way to it.

#include "app/GameComposition.h"
#include "engine/render/FrameTimeRecorder.h"
#include "engine/render/Sprite.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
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

struct Table {
    std::vector<RectTransform*> dice;
    RectTransform* movingTile = nullptr;
};

// `extraGraphics` more graphics (half images, half labels) in a grid under the table's boards.
Table BuildTable(const std::filesystem::path& assets, int extraGraphics, bool dice) {
    Table table;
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

    if (extraGraphics > 0) {
        GameObject* page = Rect(root, "Page", {0.5f, 0.5f}, {1080, 1920}, {0, 0});
        int cells = extraGraphics / 2;
        int columns = 12;
        for (int i = 0; i < cells; ++i) {
            float x = -495.f + static_cast<float>(i % columns) * 90.f;
            float y = 900.f - static_cast<float>(i / columns) * 90.f;
            GameObject* cell = Rect(page, "Cell" + std::to_string(i), {0.5f, 0.5f}, {80, 80}, {x, y});
            cell->AddComponent<Image>()->SetColor(Color::Hex(0x1E6B4C));
            auto* label = Rect(cell, "Price", {0.5f, 0.5f}, {80, 80}, {0, 0})->AddComponent<Text>();
            label->SetText(std::to_string(10 + i));
            label->SetFontSize(28);
            label->SetAlignment(TextAlignH::Center, TextAlignV::Middle);
        }
    }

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
            if (side == 0 && i == 4) table.movingTile = tile->GetRectTransform();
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

    if (dice) {
        for (int d = 0; d < 2; ++d) {
            auto* die = Rect(root, "Die" + std::to_string(d + 1), {0.5f, 0.52f}, {120, 120}, {-100.f + 200.f * d, 0})
                            ->AddComponent<Image>();
            die->SetColor(Color::Hex(0xFFFFFF));
            table.dice.push_back(die->GetRectTransform());
        }
    }
    return table;
}

std::filesystem::path TempData() {
    std::random_device rd;
    return std::filesystem::temp_directory_path() / ("uibench-" + std::to_string(rd()));
}

ApplicationOptions Headless(RendererKind kind, const std::filesystem::path& data) {
    ApplicationOptions options;
    options.backend = Backend::Headless;
    options.renderer = kind;
    options.dataFolder = data;
    return options;
}

// Args: extra graphics beyond the table, renderer (0 software, 1 null), moving (0 nothing changes, 1 two
// dice and a tile move every frame).
void BM_TableFrame(benchmark::State& state) {
    int extra = static_cast<int>(state.range(0));
    RendererKind kind = state.range(1) == 0 ? RendererKind::Software : RendererKind::Null;
    bool moving = state.range(2) != 0;
    auto data = TempData();
    {
        Application app(Headless(kind, data));
        SceneManager scenes(app);
        CanvasSystem canvases(app);
        Table table = BuildTable(app.AssetFolder(), extra, moving);
        app.StepFrames(3);  // atlases and rasterised art warm
        FrameTimeRecorder recorder(app);
        int frame = 0;
        Vector2 tileHome = table.movingTile->AnchoredPosition();
        for (auto _ : state) {
            if (moving) {
                ++frame;
                float t = static_cast<float>(frame) * 0.1f;
                for (size_t d = 0; d < table.dice.size(); ++d) {
                    float phase = t + static_cast<float>(d) * 1.7f;
                    table.dice[d]->SetAnchoredPosition(
                        {-100.f + 200.f * d + 60.f * std::sin(phase), 40.f * std::cos(phase)});
                    table.dice[d]->SetLocalEulerAngles({0, 0, 20.f * std::sin(phase)});
                }
                table.movingTile->SetAnchoredPosition(tileHome + Vector2{0, 12.f * std::sin(t)});
            }
            app.StepFrames(1);
        }
        state.counters["p50_ms"] = recorder.Percentile(0.5) * 1000.0;
        state.counters["p99_ms"] = recorder.Percentile(0.99) * 1000.0;
        state.counters["graphics"] = canvases.LastFrameGraphics();
    }
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
}

// From nothing to the end of the first frame of the table screen: `first_ms` is that first frame alone,
// `startup_ms` everything from the application's construction on.
void BM_TableFirstFrame(benchmark::State& state) {
    RendererKind kind = state.range(0) == 0 ? RendererKind::Software : RendererKind::Null;
    double first = 0, total = 0;
    int runs = 0;
    for (auto _ : state) {
        auto data = TempData();
        auto start = std::chrono::steady_clock::now();
        {
            Application app(Headless(kind, data));
            SceneManager scenes(app);
            CanvasSystem canvases(app);
            BuildTable(app.AssetFolder(), 0, false);
            app.StepFrames(1);
            total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            first += app.LastFrameWorkSeconds();
            ++runs;
        }
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
    }
    state.counters["first_ms"] = first / runs * 1000.0;
    state.counters["startup_ms"] = total / runs * 1000.0;
}

// The game's own start: application, its first screen and one presented frame.
void BM_GameStartup(benchmark::State& state) {
    RendererKind kind = state.range(0) == 0 ? RendererKind::Software : RendererKind::Null;
    double total = 0, first = 0;
    int runs = 0;
    for (auto _ : state) {
        auto data = TempData();
        auto start = std::chrono::steady_clock::now();
        {
            Application app(Headless(kind, data));
            Engine::EngineRuntime runtime(app);
            DiceGame::GameComposition game(app, runtime.Scenes());
            app.StepFrames(1);
            total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            first += app.LastFrameWorkSeconds();
            ++runs;
        }
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
    }
    state.counters["first_ms"] = first / runs * 1000.0;
    state.counters["startup_ms"] = total / runs * 1000.0;
}

BENCHMARK(BM_TableFrame)
    ->ArgNames({"extra", "null", "moving"})
    ->ArgsProduct({{0, 446}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableFirstFrame)->ArgName("null")->Arg(0)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameStartup)->ArgName("null")->Arg(0)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
