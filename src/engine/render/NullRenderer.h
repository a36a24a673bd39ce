#pragma once
// Draws nothing; layout, hit tests and text metrics above it still run. For fast tests.

#include "engine/render/Renderer.h"

namespace Engine {

class NullRenderer final : public IRenderer {
public:
    NullRenderer(int width, int height) : _width(width), _height(height) {}

    std::string Name() const override { return "null"; }
    int Width() const override { return _width; }
    int Height() const override { return _height; }
    bool HasPixels() const override { return false; }
    void BeginFrame(Color) override { ++_frames; }
    void FillRect(const RectF&, Color) override { ++_drawCalls; }
    void DrawGeometry(const Texture*, std::span<const Vertex>, std::span<const int>) override { ++_drawCalls; }
    void DrawTexture(const Texture&, std::optional<RectI>, const RectF&, Color, double) override { ++_drawCalls; }
    void SetClip(std::optional<RectI>) override {}
    void EndFrame() override {}
    // Nothing it draws is ever seen: only the scene's own changes keep a window's frames going.
    bool DrewLastFrame() const override { return false; }
    std::shared_ptr<Texture> CreateTexture(SDL_Surface* surface) override;
    bool UpdateTexture(Texture&, const RectI&, const void*, int) override { return true; }
    bool SaveScreenshot(const std::filesystem::path&) override { return false; }
    void OnResize(int width, int height) override {
        _width = width;
        _height = height;
    }

    int Frames() const { return _frames; }
    int DrawCalls() const { return _drawCalls; }

private:
    int _width;
    int _height;
    int _frames = 0;
    int _drawCalls = 0;
};

}  // namespace Engine
