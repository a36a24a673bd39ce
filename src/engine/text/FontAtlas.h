#pragma once
// The glyphs of one font face at one pixel size, rasterised on first use into atlas pages that are drawn
// as textured quads. Metrics need no renderer; page textures are made for whichever renderer draws them.
// A page holds its pixels only in its texture: a glyph's small cell waits until the page is next drawn,
// and a renderer that never had the page gets its glyphs rasterised again. Main thread only.

#include "engine/render/Color.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace Engine {

class IRenderer;
class Texture;

struct GlyphInfo {
    bool present = false;  // the face has the glyph (else it is drawn as nothing, with its advance)
    int page = -1;         // -1: nothing to draw (white space)
    RectI rect;            // pixels in the page
    int offsetX = 0;       // from the pen position to the left of `rect`
    int offsetY = 0;       // from the baseline up to the top of `rect`
    int advance = 0;
};

class FontAtlas {
public:
    static constexpr int MAX_PAGE_SIZE = 1024;

    // Null when the file cannot be opened (logged). `bold` without a bold face file uses the font's
    // synthetic bold.
    static std::unique_ptr<FontAtlas> Open(const std::filesystem::path& file, int pixelSize, bool syntheticBold);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    uint64_t Id() const { return _id; }
    int PixelSize() const { return _pixelSize; }
    int Ascent() const { return _ascent; }
    int Descent() const { return _descent; }  // positive, below the baseline
    int LineSkip() const { return _lineSkip; }
    bool HasGlyph(char32_t codepoint) const;
    const GlyphInfo& Glyph(char32_t codepoint);
    // The pen advance alone, without rasterising: text fitted to a box is measured at many trial sizes,
    // and placing every trial's glyphs would give each trial size its own atlas page.
    int Advance(char32_t codepoint);
    int Kerning(char32_t previous, char32_t codepoint) const;

    int PageCount() const { return static_cast<int>(_pages.size()); }
    // Pages are square and sized to hold about a Latin alphabet and its punctuation at this pixel size,
    // so the many sizes a screen uses do not each hold a page of the largest size.
    int PageSize() const { return _pageSize; }
    // The page's texture for this renderer, made, or given the glyphs added since it was last asked for.
    // It is PageSize() wide but only as tall as the page's glyphs need (a power of two): most pages hold
    // one line of a few glyphs. Glyph rects and the layout's texture coordinates are in units of the
    // whole page; a vertical coordinate is scaled by PageSize() / Height() to draw from it.
    const Texture* PageTexture(IRenderer& renderer, int page);

private:
    struct FreeSurface {
        void operator()(SDL_Surface* surface) const;
    };
    using SurfacePtr = std::unique_ptr<SDL_Surface, FreeSurface>;
    // A glyph's inked pixels with the padding around them, ARGB8888, and where the ink starts in the
    // font's rendered cell.
    struct Cell {
        SurfacePtr surface;
        int inkX = 0, inkY = 0;
    };
    struct Pending {
        char32_t codepoint;
        SurfacePtr cell;
    };
    struct Page {
        int shelfY = 0, shelfHeight = 0, cursorX = 0;
        std::vector<char32_t> glyphs;  // placed here, in order
        // The last glyphs placed whose cells are not in `texture` yet (always a tail of `glyphs`).
        std::vector<Pending> pending;
        std::shared_ptr<Texture> texture;
        uint64_t rendererId = 0;
    };

    FontAtlas() = default;
    bool Place(int w, int h, int& page, int& x, int& y);
    int TextureHeight(const Page& page) const;
    // Both a first placement and a page rebuilt for another renderer go through here, so that the
    // rebuilt page holds the same pixels where the layout expects them.
    Cell Rasterise(char32_t codepoint) const;
    std::shared_ptr<Texture> MakePageTexture(IRenderer& renderer, Page& page) const;
    uint64_t _id = 0;
    TTF_Font* _font = nullptr;
    int _pixelSize = 0, _ascent = 0, _descent = 0, _lineSkip = 0, _pageSize = MAX_PAGE_SIZE;
    std::unordered_map<char32_t, GlyphInfo> _glyphs;
    std::unordered_map<char32_t, int> _advances;
    std::vector<Page> _pages;
};

}  // namespace Engine
