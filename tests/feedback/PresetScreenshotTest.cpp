// A stamp appearing on the table, drawn by the software renderer at its start, its overshoot and its
// end (a few sampled pixels, not a golden image). DICEGAME_SCREENSHOT_DIR keeps the pictures.

#include "FeedbackHost.h"

#include "engine/render/Sprite.h"
#include "feedback/animation/AnimationPresetLibrary.h"
#include "support/BuildPaths.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace ZAV::Runtime::Services::Animation;
using FeedbackTest::FeedbackHost;

constexpr Engine::Color kFelt = Engine::Color::Hex(0x0F5A3C);
constexpr Engine::Color kGold = Engine::Color::Hex(0xF5B800);

std::shared_ptr<Engine::Sprite> Art(const std::string& name) {
    return Engine::Sprite::FromSvgFile(std::string(TestPaths::AssetDir()) + "/art/ui/" + name + ".svg");
}

Engine::Color PixelAt(SDL_Surface* image, int x, int y) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_ARGB8888, 0);
    auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
    uint32_t p = row[x];
    SDL_FreeSurface(argb);
    return Engine::Color{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p), 255};
}

bool Near(Engine::Color a, Engine::Color b, int tolerance = 12) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

TEST(PresetScreenshotTest, AStampGrowsPastItsSizeAndSettles) {
    FeedbackHost host(Engine::RendererKind::Software);
    Engine::GameObject* canvas = TestSupport::ScaledCanvas("Table");
    auto* felt = TestSupport::SizedRect(canvas, "Felt", {0.f, 0.f})->GetGameObject().AddComponent<Engine::Image>();
    felt->GetRectTransform()->SetAnchorMin({0.f, 0.f});
    felt->GetRectTransform()->SetAnchorMax({1.f, 1.f});
    felt->SetColor(kFelt);
    // A gold coin the size of a third of the screen's width, in the middle of the table.
    Engine::RectTransform* coinRect = TestSupport::SizedRect(canvas, "Coin", {360.f, 360.f});
    auto* coin = coinRect->GetGameObject().AddComponent<Engine::Image>();
    coin->SetSprite(Art("coin"));
    host.Step();

    std::filesystem::path folder = testing::TempDir();
    if (const char* keep = std::getenv("DICEGAME_SCREENSHOT_DIR")) folder = keep;
    auto shoot = [&](const std::string& name) {
        auto file = folder / ("stamp-appear-" + name + ".png");
        EXPECT_TRUE(host.Ui().Screenshot(file));  // draws one more frame
        SDL_Surface* shot = IMG_Load(file.c_str());
        EXPECT_NE(shot, nullptr);
        return shot;
    };
    // 1.0 s: 0.35 s to grow to 1.25 times, 0.25 s to squash to 0.6 times, 0.4 s to settle.
    Engine::Sequence stamp = AnimationPresetLibrary::CreateSequence(coinRect, AnimationPresetType::StampAppear, 1.f);
    ASSERT_TRUE(stamp.IsAlive());
    SDL_Surface* start = shoot("start");
    host.StepSeconds(0.35 - 2 * FeedbackTest::DT);
    SDL_Surface* middle = shoot("middle");
    EXPECT_NEAR(coinRect->LocalScale().x, 1.25f, 0.01f);
    host.StepSeconds(1.0);
    SDL_Surface* end = shoot("end");
    EXPECT_FALSE(stamp.IsAlive());
    ASSERT_TRUE(start && middle && end);

    // The coin is 180 pixels across at rest (the canvas is drawn at half size), 225 at its overshoot.
    const int cx = 270, cy = 480;
    EXPECT_TRUE(Near(PixelAt(start, cx + 60, cy), kFelt)) << "barely grown at the start";
    EXPECT_FALSE(Near(PixelAt(middle, cx + 100, cy), kFelt)) << "past its size at the overshoot";
    EXPECT_TRUE(Near(PixelAt(end, cx + 100, cy), kFelt)) << "back to its size at the end";
    EXPECT_FALSE(Near(PixelAt(end, cx + 60, cy), kFelt)) << "the coin at rest";
    Engine::Color gold = PixelAt(end, cx, cy + 40);
    EXPECT_GT(gold.r, gold.b + 60) << "gold, not felt";
    SDL_FreeSurface(start);
    SDL_FreeSurface(middle);
    SDL_FreeSurface(end);
}

}  // namespace
