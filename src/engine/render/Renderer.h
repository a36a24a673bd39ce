#pragma once
// The drawing interface the engine's UI layer draws through. Main thread only.

#include "engine/core/AssetType.h"
#include "engine/render/Color.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

struct SDL_Surface;

namespace Engine {

class Texture {
public:
    static constexpr AssetType ASSET_TYPE = AssetType::Texture;

    virtual ~Texture() = default;
    int Width() const { return _width; }
    int Height() const { return _height; }
    // Unique per texture for the whole process, so that a texture made where a freed one lived is not
    // taken for it.
    uint64_t Serial() const { return _serial; }

protected:
    Texture(int width, int height) : _width(width), _height(height), _serial(NextSerial()) {}

private:
    static uint64_t NextSerial() {
        static std::atomic<uint64_t> next{1};
        return next.fetch_add(1);
    }
    int _width;
    int _height;
    uint64_t _serial;
};

class IRenderer {
public:
    IRenderer() : _id(NextId()) {}
    virtual ~IRenderer() = default;
    IRenderer(const IRenderer&) = delete;
    IRenderer& operator=(const IRenderer&) = delete;

    // Unique per renderer for the whole process: caches of textures remember which renderer made them,
    // so a texture of a renderer that has gone is never drawn with the next one.
    uint64_t Id() const { return _id; }

    virtual std::string Name() const = 0;
    // Size of the output in pixels.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // True when this renderer produces pixels (false for the null renderer).
    virtual bool HasPixels() const = 0;

    virtual void BeginFrame(Color clear) = 0;
    virtual void FillRect(const RectF& rect, Color color) = 0;
    // Triangles; `texture` may be null for untextured colour. Indices may be empty (vertices in threes).
    virtual void DrawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                              std::span<const int> indices = {}) = 0;
    // Draws `source` of the texture (all of it when empty) into `destination`, rotated by `degrees`
    // clockwise around the destination's centre.
    virtual void DrawTexture(const Texture& texture, std::optional<RectI> source, const RectF& destination,
                             Color modulate = {}, double degrees = 0.0) = 0;
    virtual void SetClip(std::optional<RectI> clip) = 0;
    // Sets the pixels of the rectangle to `color` (no blending), inside the clip.
    virtual void ClearRect(const RectI& rect, Color color) {
        FillRect(RectF{static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.w),
                       static_cast<float>(rect.h)},
                 color);
    }
    virtual void EndFrame() = 0;

    // Whether the target still holds the last frame's pixels when the next frame begins (only the
    // in-memory software target does), so that a frame can repaint just what changed.
    virtual bool CanKeepFrame() const { return false; }
    // While on (and possible), BeginFrame leaves the last frame in place instead of clearing it; the
    // one who asked repaints what changed.
    void SetKeepFrame(bool keep) { _keepFrame = keep && CanKeepFrame(); }
    bool KeepsFrame() const { return _keepFrame; }

    // The kept frame's pixels (ARGB8888, `pitch` bytes a row) on a target that keeps its frame, with the
    // drawing asked for so far finished; null elsewhere. Good until the next drawing call.
    virtual uint32_t* KeptPixels(int& pitch) {
        pitch = 0;
        return nullptr;
    }
    // The caller wrote `rect` of the kept frame itself: it counts as drawn in this frame (a window is
    // handed it).
    virtual void KeptPixelsWritten(const RectI& rect) { (void)rect; }
    // The pixels (ARGB8888, `pitch` bytes a row) of a texture this renderer made, on a target that blends
    // that texture's copies onto unturned rectangles with its own loops (`SoftBlit::Copy`); null elsewhere.
    // Held until `ReleaseTexturePixels`, which must come before the next drawing call.
    virtual const uint32_t* TexturePixels(const Texture& texture, int& pitch) {
        (void)texture;
        pitch = 0;
        return nullptr;
    }
    virtual void ReleaseTexturePixels(const Texture& texture) { (void)texture; }

    // Takes the pixels of the surface (the caller keeps ownership of the surface).
    virtual std::shared_ptr<Texture> CreateTexture(SDL_Surface* surface) = 0;
    // Overwrites `rect` of a texture this renderer made with ARGB8888 pixels, in place: the texture keeps
    // its Serial(), so only what nothing has drawn yet may be written this way. False when the renderer
    // cannot (the caller then makes a new texture).
    virtual bool UpdateTexture(Texture& texture, const RectI& rect, const void* pixels, int pitchBytes) {
        (void)texture;
        (void)rect;
        (void)pixels;
        (void)pitchBytes;
        return false;
    }
    // On a target that keeps its frame, a rectangle of the texture's texels that are all opaque, so that
    // what an unfaded copy of them covers need not be drawn under it; empty when it does not know one.
    virtual RectI OpaqueTexels(const Texture& texture) {
        (void)texture;
        return {};
    }
    // Writes the last finished frame as a PNG. False when there are no pixels or the write failed.
    virtual bool SaveScreenshot(const std::filesystem::path& file) = 0;
    // The output changed size (a resized window).
    virtual void OnResize(int width, int height) = 0;
    // The window was uncovered: what it shows must be handed to the display again.
    virtual void OnExposed() {}
    // True once after the target lost the pixels of its last frame (the next frame must be drawn whole).
    virtual bool TakeLostFrame() { return false; }
    // Whether the last finished frame drew anything (and so was presented); a frame that drew nothing
    // leaves the output as it was.
    virtual bool DrewLastFrame() const { return true; }

protected:
    // A view onto another renderer (a recorder that replays into it) shares its id, so that caches keyed
    // by renderer keep their textures.
    explicit IRenderer(uint64_t sharedId) : _id(sharedId) {}

private:
    bool _keepFrame = false;
    static uint64_t NextId() {
        static std::atomic<uint64_t> next{1};
        return next.fetch_add(1);
    }
    uint64_t _id;
};

}  // namespace Engine
