/*
 * Draws frames through SDL into a window or an offscreen surface, and with SoftBlit's loops
 * straight into the pixels where the target is in memory. Drawing calls go through Touch first,
 * which pays a postponed clear and notes the damaged area; EndFrame then presents the frame, hands
 * over just the damage, or only flushes. SDL batches its drawing, so the batch is flushed before
 * pixels are read or written directly. Textures carry a token of their renderer, which tells
 * whether their handle may still be used.
 */
#include "engine/render/SdlRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/Regions.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cstring>
#include <vector>

namespace Engine {

// Textures are shared and can outlive their renderer. SDL_DestroyRenderer already frees the
// textures it made, so destroying the handle after that would free it twice.
SdlTexture::~SdlTexture() {
    if (_texture && !_rendererAlive.expired()) SDL_DestroyTexture(_texture);
}

// Tries an accelerated renderer unless software is asked for, and falls back to the software one.
// Throws when neither can be made; the half-built object is then destroyed, which works because
// the destructor tests each handle.
std::unique_ptr<SdlRenderer> SdlRenderer::ForWindow(SDL_Window* window, bool vsync, bool software) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->_window = window;
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (!software) r->_renderer = SDL_CreateRenderer(window, -1, flags);
    if (!r->_renderer && !software) {
        Log::Warning(std::string("[Renderer] accelerated renderer unavailable, using software: ") + SDL_GetError());
    }
    if (!r->_renderer) {
        // Software pixels reach the display as they are (shared memory under X11) instead of through a GL
        // texture of the whole window at every present, which also loads the GL stack for nothing.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        r->_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r->_renderer) throw std::runtime_error(std::string("cannot create a renderer: ") + SDL_GetError());
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r->_renderer, &info);
    r->_name = info.name ? info.name : "sdl";
    // Decided by the name SDL reports, not by the `software` argument, so the fallback gets the
    // in-memory path too.
    if (r->_name == "software") {
        // The window's surface is the in-memory target when its pixels are laid out as ours (the fourth
        // byte of a 24-bit display's pixels is simply not shown).
        const SDL_Surface* surface = SDL_GetWindowSurface(window);
        r->_windowTarget = surface && (surface->format->format == SDL_PIXELFORMAT_ARGB8888 ||
                                       surface->format->format == SDL_PIXELFORMAT_RGB888);
    }
    SDL_GetRendererOutputSize(r->_renderer, &r->_width, &r->_height);
    // SDL starts with blending off for fills and would write translucent colours as they are.
    // ClearRect relies on this mode being the resting state.
    SDL_SetRenderDrawBlendMode(r->_renderer, SDL_BLENDMODE_BLEND);
    return r;
}

// The renderer owns the surface and draws into it, so no window is needed and the finished frame
// can be read from it at once.
std::unique_ptr<SdlRenderer> SdlRenderer::Offscreen(int width, int height) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!r->_surface) throw std::runtime_error(std::string("cannot create a surface: ") + SDL_GetError());
    r->_renderer = SDL_CreateSoftwareRenderer(r->_surface);
    if (!r->_renderer) throw std::runtime_error(std::string("cannot create a software renderer: ") + SDL_GetError());
    r->_name = "software";
    r->_width = width;
    r->_height = height;
    SDL_SetRenderDrawBlendMode(r->_renderer, SDL_BLENDMODE_BLEND);
    return r;
}

SdlRenderer::~SdlRenderer() {
    // The token goes first, so that textures still held elsewhere see their renderer as gone. The
    // renderer goes before the surface it draws into. A window's surface belongs to SDL and is not
    // freed here.
    _alive.reset();
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_surface) SDL_FreeSurface(_surface);
    if (_lastFrame) SDL_FreeSurface(_lastFrame);
}

// Starts a frame without a clip and with no damage. The clear happens at once offscreen, is put
// off until the first drawing on a window, and is skipped when the last frame is kept.
void SdlRenderer::BeginFrame(Color clear) {
    SDL_RenderSetClipRect(_renderer, nullptr);
    _clip.reset();
    _drawn = false;
    _damage.clear();
    _clearColor = clear;
    _clearOwed = false;
    if (KeepsFrame()) return;
    if (!_surface) {
        // A window's frame is cleared only once something is drawn in it: a frame that draws nothing
        // leaves the last one on screen.
        _clearOwed = true;
        return;
    }
    SDL_SetRenderDrawColor(_renderer, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(_renderer);
}

// Must run before a drawing call puts down its pixels, since the owed clear would otherwise wipe
// them. Damage is the whole clip and not the shape drawn, so a caller keeps the uploaded area
// small by setting a tight clip.
void SdlRenderer::Touch() {
    _drawn = true;
    const RectI screen{0, 0, _width, _height};
    if (_clearOwed) {
        _clearOwed = false;
        SDL_SetRenderDrawColor(_renderer, _clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
        SDL_RenderClear(_renderer);
        // The clear ignores the clip, so the whole screen has changed even when the drawing itself
        // is confined to a corner.
        if (_windowTarget) Regions::Add(_damage, screen);
    }
    // On an 800x600 screen a clip of {-10, 20, 50, 50} is recorded as {0, 20, 40, 50}.
    if (_windowTarget) Regions::Add(_damage, _clip ? Regions::Intersect(*_clip, screen) : screen);
}

// Asked for anew on each call instead of being stored, because SDL replaces a window's surface
// when the window is resized. Null for a window whose pixels cannot be reached.
SDL_Surface* SdlRenderer::PixelSurface() const {
    if (_surface) return _surface;
    return _windowTarget ? SDL_GetWindowSurface(_window) : nullptr;
}

// On true the texture stays locked and the caller must unlock it once done with source.pixels; on
// false nothing is locked.
bool SdlRenderer::LockPixels(const SdlTexture& texture, SoftBlit::Source& source) {
    if (!texture.Readable()) return false;
    void* pixels = nullptr;
    if (SDL_LockTexture(texture.Handle(), nullptr, &pixels, &source.pitch) != 0) return false;
    source.pixels = static_cast<const uint32_t*>(pixels);
    source.width = texture.Width();
    source.height = texture.Height();
    return true;
}

// The texture must be locked by the caller, as both the scan and the copy read source.pixels. The
// scan for a plain area runs once per texture and its result is kept on it until UpdateTexture
// drops it.
void SdlRenderer::CopyFrom(const SdlTexture& texture, const SoftBlit::Target& target, const RectF& rect,
                           const SoftBlit::Source& source, const RectF& texels, Color modulate) {
    if (!texture.KnownPlain()) {
        SdlTexture::Plain plain;
        plain.texels = SoftBlit::PlainTexels(source, plain.colour);
        texture.SetKnownPlain(plain);
    }
    const SdlTexture::Plain& plain = *texture.KnownPlain();
    // An empty result is remembered as well, so a texture without a plain area is not scanned
    // again at every copy.
    if (plain.texels.w <= 0 || plain.texels.h <= 0) {
        SoftBlit::Copy(target, rect, source, texels, modulate);
        return;
    }
    SoftBlit::CopyWithPlain(target, rect, source, texels, modulate, plain.texels, plain.colour);
}

// Callers check CanKeepFrame() first, since the pixel surface is used here without a test. The
// flush keeps the drawing order: a batched ClearRect would otherwise run later and cover what is
// written directly now.
SoftBlit::Target SdlRenderer::DirectTarget() {
    SDL_RenderFlush(_renderer);
    SDL_Surface* surface = PixelSurface();
    SoftBlit::Target target{static_cast<uint32_t*>(surface->pixels), surface->pitch, surface->w, surface->h,
                            RectI{0, 0, surface->w, surface->h}};
    // SoftBlit writes past SDL and its clip, so the clip is passed along, cut to the surface. A
    // clip from x = -5 with width 20 becomes 0 to 15; one wholly outside gets a size of 0.
    if (_clip) {
        const int x0 = std::max(0, _clip->x), y0 = std::max(0, _clip->y);
        const int x1 = std::min(surface->w, _clip->x + _clip->w), y1 = std::min(surface->h, _clip->y + _clip->h);
        target.clip = RectI{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    return target;
}

void SdlRenderer::FillRect(const RectF& rect, Color color) {
    Touch();
    if (CanKeepFrame()) {
        SoftBlit::Fill(DirectTarget(), rect, color);
        return;
    }
    SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, color.a);
    SDL_FRect r{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderFillRectF(_renderer, &r);
}

// Takes one of three ways: rectangles found by AsQuads, SoftBlit's own triangles, or SDL. The
// first two need a target in memory and, if textured, a readable texture; when the lock fails they
// fall through to SDL.
void SdlRenderer::DrawGeometry(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices) {
    // Returns before Touch, so an empty call neither counts as drawing nor triggers the owed
    // clear.
    if (vertices.empty()) return;
    Touch();
    // The vertices are handed to SDL by a cast, which needs both structs to have the same layout;
    // this catches a difference in size.
    static_assert(sizeof(Vertex) == sizeof(SDL_Vertex));
    const auto* sdlTexture = static_cast<const SdlTexture*>(texture);
    SDL_Texture* handle = texture ? sdlTexture->Handle() : nullptr;
    _quads.clear();
    const bool ours = CanKeepFrame() && (!texture || sdlTexture->Readable());
    const bool quads = ours && SoftBlit::AsQuads(vertices, indices, _quads);
    if (ours && !quads) {
        // Turned, projected or filled shapes: our own triangles, several times faster than SDL's.
        SoftBlit::Source source;
        if (!texture || LockPixels(*sdlTexture, source)) {
            SoftBlit::Triangles(DirectTarget(), vertices, indices, texture ? &source : nullptr);
            if (texture) SDL_UnlockTexture(handle);
            return;
        }
    }
    if (quads) {
        SoftBlit::Target target = DirectTarget();
        SoftBlit::Source source;
        if (!texture || LockPixels(*sdlTexture, source)) {
            // Texture coordinates of quads are fractions of the texture and CopyFrom wants texels:
            // 0.25 on a texture 256 wide is texel 64. Without a texture both sizes go unused.
            const float w = static_cast<float>(source.width), h = static_cast<float>(source.height);
            for (const SoftBlit::Quad& q : _quads) {
                if (!texture) {
                    SoftBlit::Fill(target, q.rect, q.color);
                } else {
                    CopyFrom(*sdlTexture, target, q.rect, source, RectF{q.uv.x * w, q.uv.y * h, q.uv.w * w, q.uv.h * h},
                             q.color);
                }
            }
            if (texture) SDL_UnlockTexture(handle);
            return;
        }
    }
    // With a null index pointer SDL takes the vertices in threes.
    SDL_RenderGeometry(_renderer, handle, reinterpret_cast<const SDL_Vertex*>(vertices.data()),
                       static_cast<int>(vertices.size()), indices.empty() ? nullptr : indices.data(),
                       static_cast<int>(indices.size()));
}

// Unturned copies of readable textures on an in-memory target go through CopyFrom; a rotation, an
// unreadable texture or a failed lock leaves the copy to SDL.
void SdlRenderer::DrawTexture(const Texture& texture, std::optional<RectI> source, const RectF& destination,
                              Color modulate, double degrees) {
    Touch();
    const auto& sdlTexture = static_cast<const SdlTexture&>(texture);
    SDL_Texture* handle = sdlTexture.Handle();
    SoftBlit::Source from;
    if (CanKeepFrame() && degrees == 0.0 && sdlTexture.Readable() && LockPixels(sdlTexture, from)) {
        RectF texels{0, 0, static_cast<float>(texture.Width()), static_cast<float>(texture.Height())};
        if (source) {
            texels = RectF{static_cast<float>(source->x), static_cast<float>(source->y), static_cast<float>(source->w),
                           static_cast<float>(source->h)};
        }
        CopyFrom(sdlTexture, DirectTarget(), destination, from, texels, modulate);
        SDL_UnlockTexture(handle);
        return;
    }
    // These stay set on the texture between copies, so they are written each time, or a faded copy
    // would fade the next one too.
    SDL_SetTextureColorMod(handle, modulate.r, modulate.g, modulate.b);
    SDL_SetTextureAlphaMod(handle, modulate.a);
    SDL_Rect src{};
    if (source) src = SDL_Rect{source->x, source->y, source->w, source->h};
    SDL_FRect dst{destination.x, destination.y, destination.w, destination.h};
    // The null centre makes SDL turn the copy around the middle of dst.
    SDL_RenderCopyExF(_renderer, handle, source ? &src : nullptr, &dst, degrees, nullptr, SDL_FLIP_NONE);
}

// With blending off the colour replaces what is there, alpha included: a colour of alpha 0 makes
// the pixels transparent, where a blended fill would leave them unchanged.
void SdlRenderer::ClearRect(const RectI& rect, Color color) {
    Touch();
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, color.a);
    SDL_Rect r{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderFillRect(_renderer, &r);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::SetClip(std::optional<RectI> clip) {
    // Kept here as well as in SDL, because Touch and DirectTarget work from this copy while SDL's
    // own drawing follows SDL's clip.
    _clip = clip;
    if (!clip) {
        SDL_RenderSetClipRect(_renderer, nullptr);
        return;
    }
    SDL_Rect r{clip->x, clip->y, clip->w, clip->h};
    SDL_RenderSetClipRect(_renderer, &r);
}

// Copies the finished frame for SaveScreenshot, reusing the surface while the size stays the same.
// If no surface can be made, _lastFrame stays null and the screenshot reports failure.
void SdlRenderer::CaptureLastFrame() {
    if (_lastFrame && (_lastFrame->w != _width || _lastFrame->h != _height)) {
        SDL_FreeSurface(_lastFrame);
        _lastFrame = nullptr;
    }
    if (!_lastFrame) _lastFrame = SDL_CreateRGBSurfaceWithFormat(0, _width, _height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!_lastFrame) return;
    SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, _lastFrame->pixels, _lastFrame->pitch);
}

void SdlRenderer::EndFrame() {
    _presented = _drawn;
    if (_surface) {
        SDL_RenderFlush(_renderer);
        return;  // the surface itself is the last frame
    }
    if (_windowTarget) {
        // The surface is the last frame too; the display is handed only the regions drawn in this one.
        SDL_RenderFlush(_renderer);
        // After an exposure the whole surface goes out, even if this frame drew nothing, and the
        // frame counts as presented.
        if (_uploadAll) {
            _uploadAll = false;
            _presented = true;
            _uploaded.assign(1, RectI{0, 0, _width, _height});
            SDL_UpdateWindowSurface(_window);
            return;
        }
        _uploaded = _damage;
        // Regions::Add drops empty rectangles, so drawing clipped wholly off the screen in a kept
        // frame hands nothing over.
        if (_damage.empty()) return;
        static_assert(sizeof(RectI) == sizeof(SDL_Rect));
        SDL_UpdateWindowSurfaceRects(_window, reinterpret_cast<const SDL_Rect*>(_damage.data()),
                                     static_cast<int>(_damage.size()));
        return;
    }
    if (!_drawn) return;
    // Must come before the present, after which the back buffer's contents are undefined.
    if (_captureFrames) CaptureLastFrame();
    SDL_RenderPresent(_renderer);
}

uint32_t* SdlRenderer::KeptPixels(int& pitch) {
    pitch = 0;
    SDL_Surface* surface = PixelSurface();
    if (!surface) return nullptr;
    // Drawing is batched; the surface holds it only once the batch has run.
    SDL_RenderFlush(_renderer);
    pitch = surface->pitch;
    return static_cast<uint32_t*>(surface->pixels);
}

// Records the given rectangle and not the clip, because the caller's own writes are not bound by
// the clip.
void SdlRenderer::KeptPixelsWritten(const RectI& rect) {
    _drawn = true;
    if (_windowTarget) Regions::Add(_damage, Regions::Intersect(rect, RectI{0, 0, _width, _height}));
}

const uint32_t* SdlRenderer::TexturePixels(const Texture& texture, int& pitch) {
    pitch = 0;
    const auto& sdlTexture = static_cast<const SdlTexture&>(texture);
    SoftBlit::Source source;
    // A successful lock is left in place for ReleaseTexturePixels to undo. After null there is
    // nothing to release.
    if (!CanKeepFrame() || !LockPixels(sdlTexture, source)) return nullptr;
    pitch = source.pitch;
    return source.pixels;
}

void SdlRenderer::ReleaseTexturePixels(const Texture& texture) {
    SDL_UnlockTexture(static_cast<const SdlTexture&>(texture).Handle());
}

// A texture of the in-memory target keeps its pixels where the target's own drawing can read them: a
// streaming texture, whose lock hands out the software renderer's own copy. Checked once made, so that an
// SDL that hands out anything else is drawn through SDL instead.
std::shared_ptr<Texture> SdlRenderer::CreateReadableTexture(SDL_Surface* surface) {
    // Surfaces in another format are converted into a temporary copy, which is freed below; the
    // caller's own surface is left alone.
    SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return nullptr;
    SDL_Texture* texture =
        SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, argb->w, argb->h);
    bool readable = false;
    if (texture && SDL_LockSurface(argb) == 0) {
        SDL_UpdateTexture(texture, nullptr, argb->pixels, argb->pitch);
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
            readable = true;
            const size_t row = static_cast<size_t>(argb->w) * sizeof(uint32_t);
            // Compares about four or more rows spread over the height: rows 0, 25, 50 and 75 of
            // 100, or all three of 3. The step is at least 1 so that low textures do not loop
            // forever, and the first mismatch ends the check.
            for (int y = 0; y < argb->h && readable; y += std::max(1, argb->h / 4)) {
                readable = std::memcmp(static_cast<const char*>(pixels) + static_cast<ptrdiff_t>(y) * pitch,
                                       static_cast<const char*>(argb->pixels) + static_cast<ptrdiff_t>(y) * argb->pitch,
                                       row) == 0;
            }
            SDL_UnlockTexture(texture);
        }
        SDL_UnlockSurface(argb);
    }
    if (argb != surface) SDL_FreeSurface(argb);
    // Null sends CreateTexture on to SDL's own way of making a texture. One that merely failed the
    // comparison is still returned, marked unreadable.
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return std::make_shared<SdlTexture>(texture, surface->w, surface->h, _alive, readable);
}

std::shared_ptr<Texture> SdlRenderer::CreateTexture(SDL_Surface* surface) {
    if (!surface) return nullptr;
    if (CanKeepFrame()) {
        if (auto texture = CreateReadableTexture(surface)) return texture;
    }
    // SDL chooses the pixel format here, which is why UpdateTexture has to ask for it.
    SDL_Texture* texture = SDL_CreateTextureFromSurface(_renderer, surface);
    if (!texture) {
        Log::Warning(std::string("[Renderer] cannot create a texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return std::make_shared<SdlTexture>(texture, surface->w, surface->h, _alive);
}

bool SdlRenderer::UpdateTexture(Texture& texture, const RectI& rect, const void* pixels, int pitchBytes) {
    auto* sdl = dynamic_cast<SdlTexture*>(&texture);
    // A texture of another (perhaps destroyed) renderer has a handle this renderer must not touch.
    if (!sdl || !sdl->MadeBy(_alive) || !pixels || rect.w <= 0 || rect.h <= 0) return false;
    Uint32 format = 0;
    if (SDL_QueryTexture(sdl->Handle(), &format, nullptr, nullptr, nullptr) != 0) return false;
    // Both cached areas describe the old pixels. Keeping them would let OpaqueTexels and CopyFrom
    // answer for content that has been overwritten.
    sdl->SetKnownOpaque(std::nullopt);
    sdl->SetKnownPlain(std::nullopt);
    const SDL_Rect area{rect.x, rect.y, rect.w, rect.h};
    if (format == SDL_PIXELFORMAT_ARGB8888) return SDL_UpdateTexture(sdl->Handle(), &area, pixels, pitchBytes) == 0;
    // SDL_UpdateTexture takes the texture's own format, which a renderer may have chosen differently.
    const int pitch = rect.w * SDL_BYTESPERPIXEL(format);
    std::vector<uint8_t> converted(static_cast<size_t>(pitch) * rect.h);
    if (SDL_ConvertPixels(rect.w, rect.h, SDL_PIXELFORMAT_ARGB8888, pixels, pitchBytes, format, converted.data(),
                          pitch) != 0) {
        return false;
    }
    return SDL_UpdateTexture(sdl->Handle(), &area, converted.data(), pitch) == 0;
}

// Scans the texture on the first request and answers from the stored result until UpdateTexture
// drops it. A failed lock is not stored, so the next call tries again.
RectI SdlRenderer::OpaqueTexels(const Texture& texture) {
    const auto* sdl = dynamic_cast<const SdlTexture*>(&texture);
    if (!CanKeepFrame() || !sdl || !sdl->MadeBy(_alive) || !sdl->Readable()) return {};
    if (!sdl->KnownOpaque()) {
        SoftBlit::Source source;
        if (!LockPixels(*sdl, source)) return {};
        sdl->SetKnownOpaque(SoftBlit::OpaqueTexels(source));
        SDL_UnlockTexture(sdl->Handle());
    }
    return *sdl->KnownOpaque();
}

bool SdlRenderer::SaveScreenshot(const std::filesystem::path& file) {
    // In-memory targets are saved straight from their pixels. Other windows have only the copy
    // EndFrame takes while _captureFrames is on, and without it this returns false.
    SDL_Surface* source = _surface || _windowTarget ? PixelSurface() : _lastFrame;
    if (!source) return false;
    if (IMG_SavePNG(source, file.c_str()) != 0) {
        Log::Error(std::string("[Renderer] cannot write ") + file.string() + ": " + IMG_GetError());
        return false;
    }
    return true;
}

void SdlRenderer::OnResize(int width, int height) {
    if (_surface) return;  // the offscreen target keeps its size
    (void)width;
    (void)height;
    // A new size is a new surface or back buffer, holding nothing of the last frame.
    _lost = true;
    // The size is read from the new surface or the renderer and not from the arguments, as output
    // pixels can differ from window units. Damage and captured frames are measured by it.
    if (SDL_Surface* surface = PixelSurface()) {
        _width = surface->w;
        _height = surface->h;
        return;
    }
    SDL_GetRendererOutputSize(_renderer, &_width, &_height);
}

void SdlRenderer::OnExposed() {
    if (_surface) return;
    // The window's surface still holds the frame; an accelerated back buffer holds nothing to show again.
    if (_windowTarget) {
        // The next EndFrame acts on this; _lost instead waits for TakeLostFrame and asks for a
        // full redraw.
        _uploadAll = true;
    } else {
        _lost = true;
    }
}

// Reading clears the flag, so one loss leads to one full redraw and not to one every frame.
bool SdlRenderer::TakeLostFrame() {
    const bool lost = _lost;
    _lost = false;
    return lost;
}

}  // namespace Engine
