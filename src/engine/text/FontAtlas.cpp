#include "engine/text/FontAtlas.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace Engine {

namespace {
constexpr int kPadding = 1;  // transparent pixels around each glyph so that filtering never bleeds

// About 128 glyph cells of a line's height, rounded up to a power of two between 128 and the maximum.
int PageSizeFor(int pixelSize) {
    const double cell = pixelSize + 2.0 * kPadding + 2.0;
    const double side = std::sqrt(128.0 * cell * cell * 0.6);
    int size = 128;
    while (size < side && size < FontAtlas::MAX_PAGE_SIZE) size *= 2;
    return size;
}

uint64_t NextAtlasId() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1);
}
}  // namespace

std::unique_ptr<FontAtlas> FontAtlas::Open(const std::filesystem::path& file, int pixelSize, bool syntheticBold) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!font) {
        Log::Error("[FontAtlas] cannot open " + file.string() + ": " + TTF_GetError());
        return nullptr;
    }
    if (syntheticBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    std::unique_ptr<FontAtlas> atlas(new FontAtlas());
    atlas->_id = NextAtlasId();
    atlas->_font = font;
    atlas->_pixelSize = pixelSize;
    atlas->_pageSize = PageSizeFor(pixelSize);
    atlas->_ascent = TTF_FontAscent(font);
    atlas->_descent = -TTF_FontDescent(font);
    atlas->_lineSkip = TTF_FontLineSkip(font);
    return atlas;
}

FontAtlas::~FontAtlas() {
    _pages.clear();  // their cells before the font
    if (_font) TTF_CloseFont(_font);
}

void FontAtlas::FreeSurface::operator()(SDL_Surface* surface) const {
    SDL_FreeSurface(surface);
}

bool FontAtlas::HasGlyph(char32_t codepoint) const {
    return TTF_GlyphIsProvided32(_font, codepoint) != 0;
}

int FontAtlas::Kerning(char32_t previous, char32_t codepoint) const {
    if (previous == 0) return 0;
    return TTF_GetFontKerningSizeGlyphs32(_font, previous, codepoint);
}

bool FontAtlas::Place(int w, int h, int& page, int& x, int& y) {
    if (w > _pageSize || h > _pageSize) return false;
    if (_pages.empty()) _pages.emplace_back();
    Page* p = &_pages.back();
    if (p->cursorX + w > _pageSize) {  // next shelf
        p->shelfY += p->shelfHeight;
        p->shelfHeight = 0;
        p->cursorX = 0;
    }
    if (p->shelfY + h > _pageSize) {
        _pages.emplace_back();
        p = &_pages.back();
    }
    page = static_cast<int>(_pages.size()) - 1;
    x = p->cursorX;
    y = p->shelfY;
    p->cursorX += w;
    p->shelfHeight = std::max(p->shelfHeight, h);
    return true;
}

FontAtlas::Cell FontAtlas::Rasterise(char32_t codepoint) const {
    Cell result;
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(_font, codepoint, SDL_Color{255, 255, 255, 255});
    if (!rendered) return result;
    SurfacePtr cell(SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0));
    SDL_FreeSurface(rendered);
    if (!cell) return result;
    // The rendered cell spans the font's whole height with the pen at its left; keep only the inked
    // pixels so that each character's quad hugs its glyph.
    int x0 = cell->w, y0 = cell->h, x1 = -1, y1 = -1;
    SDL_LockSurface(cell.get());
    for (int y = 0; y < cell->h; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(cell->pixels) + y * cell->pitch);
        for (int x = 0; x < cell->w; ++x) {
            if ((row[x] >> 24) == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    SDL_UnlockSurface(cell.get());
    if (x1 < x0 || y1 < y0) return result;
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    SurfacePtr padded(
        SDL_CreateRGBSurfaceWithFormat(0, w + 2 * kPadding, h + 2 * kPadding, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!padded) return result;
    SDL_FillRect(padded.get(), nullptr, 0);
    SDL_Rect src{x0, y0, w, h};
    SDL_Rect dst{kPadding, kPadding, w, h};
    SDL_SetSurfaceBlendMode(cell.get(), SDL_BLENDMODE_NONE);
    if (SDL_BlitSurface(cell.get(), &src, padded.get(), &dst) != 0) return result;
    result.surface = std::move(padded);
    result.inkX = x0;
    result.inkY = y0;
    return result;
}

const GlyphInfo& FontAtlas::Glyph(char32_t codepoint) {
    if (auto it = _glyphs.find(codepoint); it != _glyphs.end()) return it->second;
    GlyphInfo info;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    info.present = TTF_GlyphIsProvided32(_font, codepoint) != 0 &&
                   TTF_GlyphMetrics32(_font, codepoint, &minx, &maxx, &miny, &maxy, &advance) == 0;
    info.advance = advance;
    if (info.present && maxx > minx && maxy > miny) {
        Cell cell = Rasterise(codepoint);
        int page = 0, px = 0, py = 0;
        if (cell.surface && Place(cell.surface->w, cell.surface->h, page, px, py)) {
            info.page = page;
            info.rect = RectI{px, py, cell.surface->w, cell.surface->h};
            info.offsetX = cell.inkX - kPadding;
            // Row 0 of the cell is the font's ascent above the baseline.
            info.offsetY = _ascent - (cell.inkY - kPadding);
            _pages[page].glyphs.push_back(codepoint);
            _pages[page].pending.push_back(Pending{codepoint, std::move(cell.surface)});
        }
    }
    return _glyphs.emplace(codepoint, info).first->second;
}

int FontAtlas::Advance(char32_t codepoint) {
    if (auto it = _glyphs.find(codepoint); it != _glyphs.end()) return it->second.advance;
    if (auto it = _advances.find(codepoint); it != _advances.end()) return it->second;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    // An absent glyph advances nothing, as Glyph() has it.
    if (TTF_GlyphIsProvided32(_font, codepoint) == 0 ||
        TTF_GlyphMetrics32(_font, codepoint, &minx, &maxx, &miny, &maxy, &advance) != 0) {
        advance = 0;
    }
    _advances.emplace(codepoint, advance);
    return advance;
}

int FontAtlas::TextureHeight(const Page& page) const {
    // Doubling: a filling page has its texture remade only a handful of times.
    const int used = page.shelfY + page.shelfHeight;
    int height = 16;
    while (height < used && height < _pageSize) height *= 2;
    return std::min(height, _pageSize);
}

std::shared_ptr<Texture> FontAtlas::MakePageTexture(IRenderer& renderer, Page& page) const {
    // Transient: the texture holds the page's pixels from here on.
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, _pageSize, TextureHeight(page), 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) return nullptr;
    SDL_FillRect(surface.get(), nullptr, 0);
    if (renderer.HasPixels()) {
        auto put = [&](char32_t codepoint, SDL_Surface* cell) {
            const RectI& rect = _glyphs.at(codepoint).rect;
            if (!cell || cell->w != rect.w || cell->h != rect.h) return;
            SDL_Rect dst{rect.x, rect.y, rect.w, rect.h};
            SDL_SetSurfaceBlendMode(cell, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(cell, nullptr, surface.get(), &dst);
        };
        // The glyphs before the pending tail were uploaded to another renderer only: rasterise them again.
        const size_t settled = page.glyphs.size() - page.pending.size();
        for (size_t i = 0; i < settled; ++i) put(page.glyphs[i], Rasterise(page.glyphs[i]).surface.get());
        for (const auto& cell : page.pending) put(cell.codepoint, cell.cell.get());
    }
    return renderer.CreateTexture(surface.get());
}

const Texture* FontAtlas::PageTexture(IRenderer& renderer, int page) {
    if (page < 0 || page >= PageCount() || _pages[page].glyphs.empty()) return nullptr;
    Page& p = _pages[page];
    if (p.texture && p.rendererId == renderer.Id() && p.texture->Height() >= TextureHeight(p)) {
        if (!renderer.HasPixels()) p.pending.clear();
        // The frame recorder knows a texture by its Serial(): writing in place is sound only because a
        // cell goes where no glyph was, so nothing already drawn from this texture changes.
        bool written = true;
        for (const auto& cell : p.pending) {
            written = written && renderer.UpdateTexture(*p.texture, _glyphs.at(cell.codepoint).rect, cell.cell->pixels,
                                                        cell.cell->pitch);
        }
        if (written) {
            p.pending.clear();
            return p.texture.get();
        }
    }
    // A new texture (new serial) for a renderer without this page, for a page grown past its texture, or
    // for a renderer that cannot write in place.
    p.texture = MakePageTexture(renderer, p);
    p.rendererId = renderer.Id();
    p.pending.clear();
    return p.texture.get();
}

}  // namespace Engine
