#include "app/PlaceholderScene.h"

#include "engine/core/Application.h"
#include "engine/render/Renderer.h"
#include "engine/text/Font.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace DiceGame {

namespace {
constexpr Engine::Color kFelt = Engine::Color::Hex(0x0F5A3C);
constexpr Engine::Color kFeltEdge = Engine::Color::Hex(0x0A3F2A);
constexpr Engine::Color kTitle = Engine::Color::Hex(0xFFFFFF);
constexpr Engine::Color kSecondary = Engine::Color::Hex(0xCFE3D8);
constexpr Engine::Color kGold = Engine::Color::Hex(0xF5B800);
}  // namespace

PlaceholderScene::PlaceholderScene(Engine::Application& app) : _app(app) {
    auto fonts = app.AssetFolder() / "fonts";
    int height = app.GetRenderer().Height();
    _titleFont = Engine::Font::Load(fonts / "DejaVuSans-Bold.ttf", std::max(12, height / 14));
    _bodyFont = Engine::Font::Load(fonts / "DejaVuSans.ttf", std::max(10, height / 40));
    _render = app.AddPhaseHandler(Engine::FramePhase::Render, [this] { Draw(); });
    app.SetClearColor(kFeltEdge);
}

void PlaceholderScene::Draw() {
    auto& r = _app.GetRenderer();
    float w = static_cast<float>(r.Width());
    float h = static_cast<float>(r.Height());

    // The felt: a fan from the centre to the edges, lighter in the middle (the vignette).
    constexpr int kSegments = 48;
    std::vector<Engine::Vertex> fan;
    fan.reserve(kSegments * 3);
    float cx = w / 2, cy = h / 2;
    float rx = w * 0.75f, ry = h * 0.75f;
    for (int i = 0; i < kSegments; ++i) {
        float a0 = static_cast<float>(i) / kSegments * 6.2831853f;
        float a1 = static_cast<float>(i + 1) / kSegments * 6.2831853f;
        fan.push_back({cx, cy, kFelt});
        fan.push_back({cx + std::cos(a0) * rx, cy + std::sin(a0) * ry, kFeltEdge});
        fan.push_back({cx + std::cos(a1) * rx, cy + std::sin(a1) * ry, kFeltEdge});
    }
    r.DrawGeometry(nullptr, fan);

    if (!_title && _titleFont) _title = _titleFont->RenderLine(r, "Dice Game", kTitle);
    if (!_subtitle && _bodyFont) _subtitle = _bodyFont->RenderLine(r, "Two boards, twelve tiles", kSecondary);
    float y = h * 0.38f;
    if (_title) {
        float tw = static_cast<float>(_title->Width()), th = static_cast<float>(_title->Height());
        r.DrawTexture(*_title, std::nullopt, {cx - tw / 2, y, tw, th});
        y += th * 1.1f;
    }
    r.FillRect({cx - w * 0.2f, y, w * 0.4f, std::max(2.f, h * 0.004f)}, kGold);
    y += h * 0.03f;
    if (_subtitle) {
        float tw = static_cast<float>(_subtitle->Width()), th = static_cast<float>(_subtitle->Height());
        r.DrawTexture(*_subtitle, std::nullopt, {cx - tw / 2, y, tw, th});
    }
}

}  // namespace DiceGame
