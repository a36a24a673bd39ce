#pragma once
// SDL_Renderer backends: the accelerated renderer of a window, or the software renderer drawing into
// pixels in memory: a surface of its own (headless pixels and screenshots) or the window's own surface,
// of which only the regions drawn in a frame are handed to the display.
//
// A frame draws only what it is asked to: BeginFrame clears nothing until something is drawn, and a
// frame in which nothing was drawn is not presented, so the window keeps showing the last one.

#include "engine/render/Renderer.h"
#include "engine/render/SoftBlit.h"

#include <optional>
#include <vector>

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Texture;

namespace Engine {

class SdlTexture final : public Texture {
public:
    SdlTexture(SDL_Texture* texture, int width, int height, std::weak_ptr<void> rendererAlive, bool readable = false)
        : Texture(width, height), _texture(texture), _rendererAlive(std::move(rendererAlive)), _readable(readable) {}
    ~SdlTexture() override;
    SDL_Texture* Handle() const { return _texture; }
    bool MadeBy(const std::shared_ptr<void>& rendererAlive) const {
        return !_rendererAlive.owner_before(rendererAlive) && !rendererAlive.owner_before(_rendererAlive);
    }
    // Its pixels can be read by locking it (a texture of the in-memory target).
    bool Readable() const { return _readable; }
    // Its opaque texels once looked for (see IRenderer::OpaqueTexels), until its pixels are written.
    const std::optional<RectI>& KnownOpaque() const { return _opaque; }
    void SetKnownOpaque(std::optional<RectI> opaque) const { _opaque = opaque; }
    // Its texels about the centre all of one opaque colour once looked for (see SoftBlit::PlainTexels), until
    // its pixels are written.
    struct Plain {
        RectI texels;
        uint32_t colour = 0;
    };
    const std::optional<Plain>& KnownPlain() const { return _plain; }
    void SetKnownPlain(std::optional<Plain> plain) const { _plain = plain; }

private:
    SDL_Texture* _texture;
    // SDL destroys a renderer's textures with it; a texture that outlives its renderer must not do it again.
    std::weak_ptr<void> _rendererAlive;
    bool _readable;
    mutable std::optional<RectI> _opaque;
    mutable std::optional<Plain> _plain;
};

class SdlRenderer final : public IRenderer {
public:
    // A renderer for the window: accelerated (with vsync when `vsync`) when available and not `software`,
    // else software, drawing into the window's surface like the in-memory target when its pixels are
    // laid out as that target's are. Asking for software must come before anything else of the process
    // has asked for a window's surface (SDL decides once how window surfaces reach the display).
    static std::unique_ptr<SdlRenderer> ForWindow(SDL_Window* window, bool vsync, bool software = false);
    // A software renderer over an in-memory surface of the given size.
    static std::unique_ptr<SdlRenderer> Offscreen(int width, int height);
    ~SdlRenderer() override;

    std::string Name() const override { return _name; }
    int Width() const override { return _width; }
    int Height() const override { return _height; }
    bool HasPixels() const override { return true; }
    void BeginFrame(Color clear) override;
    void FillRect(const RectF& rect, Color color) override;
    void DrawGeometry(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices) override;
    void DrawTexture(const Texture& texture, std::optional<RectI> source, const RectF& destination, Color modulate,
                     double degrees) override;
    void SetClip(std::optional<RectI> clip) override;
    void ClearRect(const RectI& rect, Color color) override;
    void EndFrame() override;
    bool CanKeepFrame() const override { return _surface != nullptr || _windowTarget; }
    uint32_t* KeptPixels(int& pitch) override;
    void KeptPixelsWritten(const RectI& rect) override;
    const uint32_t* TexturePixels(const Texture& texture, int& pitch) override;
    void ReleaseTexturePixels(const Texture& texture) override;
    std::shared_ptr<Texture> CreateTexture(SDL_Surface* surface) override;
    bool UpdateTexture(Texture& texture, const RectI& rect, const void* pixels, int pitchBytes) override;
    RectI OpaqueTexels(const Texture& texture) override;
    bool SaveScreenshot(const std::filesystem::path& file) override;
    void OnResize(int width, int height) override;
    void OnExposed() override;
    bool TakeLostFrame() override;
    bool DrewLastFrame() const override { return _presented; }

    SDL_Renderer* Handle() const { return _renderer; }
    // A software window drawn into its own surface: the regions of it the last frame handed the display.
    bool DrawsIntoWindowSurface() const { return _windowTarget; }
    const std::vector<RectI>& LastUploads() const { return _uploaded; }

private:
    SdlRenderer() = default;
    void CaptureLastFrame();
    std::shared_ptr<Texture> CreateReadableTexture(SDL_Surface* surface);
    // A readable texture's pixels, locked: unlock its handle once drawn from.
    static bool LockPixels(const SdlTexture& texture, SoftBlit::Source& source);
    // `SoftBlit::Copy` from a locked readable texture, its one-colour face filled rather than read.
    static void CopyFrom(const SdlTexture& texture, const SoftBlit::Target& target, const RectF& rect,
                         const SoftBlit::Source& source, const RectF& texels, Color modulate);
    // The in-memory target drawn on directly: what SDL has queued is drawn first.
    SoftBlit::Target DirectTarget();
    // The pixels drawn into on an in-memory target: its own surface, or the window's.
    SDL_Surface* PixelSurface() const;
    // Every drawing call comes through here first: the frame's clear, if still owed, and the area the call
    // may change, for the upload.
    void Touch();

    SDL_Renderer* _renderer = nullptr;
    std::shared_ptr<void> _alive = std::make_shared<int>(0);
    SDL_Window* _window = nullptr;
    SDL_Surface* _surface = nullptr;    // offscreen target, owned
    SDL_Surface* _lastFrame = nullptr;  // copy of the last finished frame for screenshots, owned
    // Software into the window's surface, which keeps its pixels from one frame to the next.
    bool _windowTarget = false;
    std::optional<RectI> _clip;
    std::vector<SoftBlit::Quad> _quads;
    bool _captureFrames = false;
    std::string _name;
    int _width = 0;
    int _height = 0;
    // The frame's state: the clear not yet made, whether anything was drawn, where (for the upload).
    Color _clearColor{};
    bool _clearOwed = false;
    bool _drawn = false;
    bool _presented = false;
    std::vector<RectI> _damage;
    std::vector<RectI> _uploaded;
    // The display needs the whole window again (uncovered); the frame's pixels themselves were lost
    // (resized, or the accelerated back buffer behind an uncovered window).
    bool _uploadAll = false;
    bool _lost = false;

public:
    // Window renderers copy each finished frame only when a screenshot will be asked for.
    void SetCaptureFrames(bool capture) { _captureFrames = capture; }
};

}  // namespace Engine
