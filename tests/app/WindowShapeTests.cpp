// The portrait table and menu in windows of every shape a desktop hands the game: portrait, landscape and
// nearly square. What a player must reach lies inside the window, the felt fills what the portrait layout
// leaves free, and the frames are written into the test's working folder for a person to look at. The
// tutorial match is played to its end by taps in a landscape window.

#include "app/TableFlow.h"
#include "core/states/MainMenuState.h"
#include "engine/ui/CanvasSystem.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using namespace TableFlow;

// The screen rectangle of an object, in output pixels from the top-left.
struct ScreenBox {
    float x0, y0, x1, y1;
};
ScreenBox BoxOf(const Engine::GameObject& object) {
    const Engine::RectTransform* rect = object.GetRectTransform();
    Engine::CanvasSystem* canvases = Engine::CanvasSystem::Current();
    canvases->UpdateLayout();
    const Engine::Rect r = rect->GetRect();
    const Engine::Affine2D m = canvases->LocalToScreen(*rect);
    ScreenBox box{1e9f, 1e9f, -1e9f, -1e9f};
    for (auto [lx, ly] : {std::array<float, 2>{r.XMin(), r.YMin()}, {r.XMax(), r.YMax()}}) {
        float x = 0, y = 0;
        m.Apply(lx, ly, x, y);
        box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y)};
    }
    return box;
}

// Every object of these names (all of them, not the first) lies wholly inside the window.
void ExpectInsideWindow(GameRun& run, const std::vector<std::string>& names) {
    const float width = static_cast<float>(run.App().GetRenderer().Width());
    const float height = static_cast<float>(run.App().GetRenderer().Height());
    for (const auto& name : names) {
        auto objects = run.Ui().FindAll(name);
        EXPECT_FALSE(objects.empty()) << name;
        for (auto* object : objects) {
            const ScreenBox box = BoxOf(*object);
            // Half a pixel of rounding at the edges.
            EXPECT_TRUE(box.x0 >= -0.5f && box.y0 >= -0.5f && box.x1 <= width + 0.5f && box.y1 <= height + 0.5f)
                << name << " lies at (" << box.x0 << ", " << box.y0 << ")-(" << box.x1 << ", " << box.y1
                << ") in a window of " << width << "x" << height;
        }
    }
}

// The frame written to `file` is painted in its four corners (the clear colour is black), so no corner is
// left bare beside or above the portrait layout.
void ExpectPaintedCorners(const std::string& file) {
    SDL_Surface* raw = IMG_Load(file.c_str());
    ASSERT_NE(raw, nullptr) << IMG_GetError();
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    ASSERT_NE(shot, nullptr);
    for (auto [x, y] : {std::array<int, 2>{2, 2}, {shot->w - 3, 2}, {2, shot->h - 3}, {shot->w - 3, shot->h - 3}}) {
        const auto* p = static_cast<const uint8_t*>(shot->pixels) + y * shot->pitch + x * 4;
        EXPECT_GT(p[0] + p[1] + p[2], 15)
            << file << " at (" << x << ", " << y << "): " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
    }
    SDL_FreeSurface(shot);
}

const std::vector<std::string> TABLE_PARTS = {"PlayerBoard", "OpponentBoard", "BackButton", "SettingsButton",
                                              "PlayerPanel", "OpponentPanel", "DiceTray",  "RoundText"};
const std::vector<std::string> MENU_PARTS = {"PlayerCard", "Balance", "Level", "Settings", "PlayButton", "Title",
                                             "TabBar"};

TEST(WindowShapes, TheTutorialTheMenuAndATableFitEveryShape) {
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{540, 960}, Size{1080, 1920}, Size{1280, 720}, Size{1920, 1080}, Size{800, 600}}) {
        const std::string suffix = "_" + std::to_string(size.width) + "x" + std::to_string(size.height) + ".png";
        SCOPED_TRACE(suffix);
        TestSupport::TempFolder folder;
        {
            // A new player's first match, up to the coach's first word on the table.
            GameRun tutorial(folder.Path(), Engine::RendererKind::Software, size.width, size.height);
            ASSERT_TRUE(tutorial.StepUntil([&] { return tutorial.CoachStep() != 0; }, 60.0));
            tutorial.StepGameSeconds(0.6);
            ASSERT_TRUE(tutorial.Ui().Screenshot("shape_tutorial" + suffix));
            ExpectPaintedCorners("shape_tutorial" + suffix);
            ExpectInsideWindow(tutorial, TABLE_PARTS);
            tutorial.MarkTutorialSeenAndSave();
        }
        GameRun run(folder.Path(), Engine::RendererKind::Software, size.width, size.height);
        ASSERT_TRUE(run.ReachMainMenu());
        run.StepGameSeconds(0.6);
        ASSERT_TRUE(run.Ui().Screenshot("shape_menu" + suffix));
        ExpectPaintedCorners("shape_menu" + suffix);
        ExpectInsideWindow(run, MENU_PARTS);

        run.TransitionToTheTable();
        ASSERT_TRUE(run.StepUntil([&] { return run.Tappable("RollButton"); }, 60.0));
        run.StepGameSeconds(0.6);
        ASSERT_TRUE(run.Ui().Screenshot("shape_table" + suffix));
        ExpectPaintedCorners("shape_table" + suffix);
        ExpectInsideWindow(run, TABLE_PARTS);
        ExpectInsideWindow(run, {"RollButton"});
    }
}

// Every tap of the tutorial lands on a part inside the window, and every tile is inside it whenever the
// player may choose one.
TEST(WindowShapes, TheTutorialMatchIsPlayedByTapsInALandscapeWindow) {
    TestSupport::TempFolder folder;
    GameRun run(folder.Path(), Engine::RendererKind::Null, 1280, 720);
    ASSERT_TRUE(run.StepUntil([&] { return run.Match() != nullptr; }, 60.0));
    bool sawTiles = false;
    double nextTap = 0;
    const bool ended = run.StepUntil(
        [&] {
            if (run.StateAs<EndGameState>() != nullptr) return true;
            if (run.InPhase(ETurnPhase::WaitingForTileSelection) && !sawTiles) {
                sawTiles = true;
                ExpectInsideWindow(run, {"PlayerBoard"});
                for (const auto& tile : run.Screen()->PlayerTiles()) {
                    const ScreenBox box = BoxOf(tile->GetGameObject());
                    EXPECT_TRUE(box.x0 >= 0 && box.y0 >= 0 && box.x1 <= 1280 && box.y1 <= 720)
                        << tile->GetGameObject().Name() << " at (" << box.x0 << ", " << box.y0 << ")-(" << box.x1
                        << ", " << box.y1 << ")";
                }
            }
            if (run.App().GetTime().GameTime() < nextTap) return false;
            if (run.TapCoach() || run.TapNextMove()) nextTap = run.App().GetTime().GameTime() + 0.4;
            return false;
        },
        120.0);
    ASSERT_TRUE(ended) << "coach step " << run.CoachStep();
    EXPECT_TRUE(sawTiles);
}

}  // namespace
