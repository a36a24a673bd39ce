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
    for (auto& page : _pages) {
        if (page.surface) SDL_FreeSurface(page.surface);
    }
    if (_font) TTF_CloseFont(_font);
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
    if (!p->surface) {
        p->surface = SDL_CreateRGBSurfaceWithFormat(0, _pageSize, _pageSize, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!p->surface) return false;
        SDL_FillRect(p->surface, nullptr, 0);
    }
    page = static_cast<int>(_pages.size()) - 1;
    x = p->cursorX;
    y = p->shelfY;
    p->cursorX += w;
    p->shelfHeight = std::max(p->shelfHeight, h);
    return true;
}

const GlyphInfo& FontAtlas::Glyph(char32_t codepoint) {
    if (auto it = _glyphs.find(codepoint); it != _glyphs.end()) return it->second;
    GlyphInfo info;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    info.present = TTF_GlyphIsProvided32(_font, codepoint) != 0 &&
                   TTF_GlyphMetrics32(_font, codepoint, &minx, &maxx, &miny, &maxy, &advance) == 0;
    info.advance = advance;
    SDL_Surface* cell = nullptr;
    if (info.present && maxx > minx && maxy > miny) {
        cell = TTF_RenderGlyph32_Blended(_font, codepoint, SDL_Color{255, 255, 255, 255});
    }
    if (cell) {
        // The rendered cell spans the font's whole height with the pen at its left; keep only the inked
        // pixels so that each character's quad hugs its glyph.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(cell, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(cell);
        cell = argb;
    }
    if (cell) {
        int x0 = cell->w, y0 = cell->h, x1 = -1, y1 = -1;
        SDL_LockSurface(cell);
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
        SDL_UnlockSurface(cell);
        int page = 0, px = 0, py = 0;
        if (x1 >= x0 && y1 >= y0) {
            int w = x1 - x0 + 1 + 2 * kPadding, h = y1 - y0 + 1 + 2 * kPadding;
            if (Place(w, h, page, px, py)) {
                SDL_Rect src{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
                SDL_Rect dst{px + kPadding, py + kPadding, src.w, src.h};
                SDL_SetSurfaceBlendMode(cell, SDL_BLENDMODE_NONE);
                SDL_BlitSurface(cell, &src, _pages[page].surface, &dst);
                _pages[page].dirty = true;
                info.page = page;
                info.rect = RectI{px, py, w, h};
                info.offsetX = x0 - kPadding;
                // Row 0 of the cell is the font's ascent above the baseline.
                info.offsetY = _ascent - (y0 - kPadding);
            }
        }
        SDL_FreeSurface(cell);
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

const Texture* FontAtlas::PageTexture(IRenderer& renderer, int page) {
    if (page < 0 || page >= PageCount() || !_pages[page].surface) return nullptr;
    Page& p = _pages[page];
    if (p.dirty || p.rendererId != renderer.Id() || !p.texture) {
        p.texture = renderer.CreateTexture(p.surface);
        p.rendererId = renderer.Id();
        p.dirty = false;
    }
    return p.texture.get();
}

}  // namespace Engine
