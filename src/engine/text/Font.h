#pragma once
// A TrueType font at one point size (SDL2_ttf). Main thread only.

#include "engine/render/Color.h"

#include <filesystem>
#include <memory>
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace Engine {

class IRenderer;
class Texture;

class Font {
public:
    // Null when the file cannot be opened (logged).
    static std::shared_ptr<Font> Load(const std::filesystem::path& file, int pointSize);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    TTF_Font* Handle() const { return _font; }
    int PointSize() const { return _pointSize; }
    int LineHeight() const;
    // Renders one line of UTF-8 text into a texture of the renderer; null for empty text.
    std::shared_ptr<Texture> RenderLine(IRenderer& renderer, const std::string& utf8, Color color) const;

private:
    Font(TTF_Font* font, int pointSize) : _font(font), _pointSize(pointSize) {}
    TTF_Font* _font;
    int _pointSize;
};

}  // namespace Engine
