/*
 * Wraps one SDL_ttf font handle, which Load opens and the destructor closes; SDL_ttf must be
 * initialised before Load and stay so until the last Font is gone.
 */
#include "engine/text/Font.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

#include <SDL_ttf.h>

namespace Engine {

std::shared_ptr<Font> Font::Load(const std::filesystem::path& file, int pointSize) {
    TTF_Font* font = TTF_OpenFont(file.c_str(), pointSize);
    if (!font) {
        Log::Error("[Font] cannot open " + file.string() + ": " + TTF_GetError());
        return nullptr;
    }
    return std::shared_ptr<Font>(new Font(font, pointSize));
}

Font::~Font() {
    if (_font) TTF_CloseFont(_font);
}

int Font::LineHeight() const {
    return TTF_FontLineSkip(_font);
}

std::shared_ptr<Texture> Font::RenderLine(IRenderer& renderer, const std::string& utf8, Color color) const {
    if (utf8.empty()) return nullptr;
    SDL_Surface* surface = TTF_RenderUTF8_Blended(_font, utf8.c_str(), SDL_Color{color.r, color.g, color.b, color.a});
    if (!surface) return nullptr;
    auto texture = renderer.CreateTexture(surface);
    // The surface is freed whether or not a texture was made, so CreateTexture must be done with
    // its pixels by the time it returns.
    SDL_FreeSurface(surface);
    return texture;
}

}  // namespace Engine
