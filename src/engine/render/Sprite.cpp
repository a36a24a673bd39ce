#include "engine/render/Sprite.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <atomic>
#include <fstream>
#include <sstream>

namespace Engine {

namespace {
uint64_t NextSpriteId() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1);
}
}  // namespace

Sprite::Sprite() : _id(NextSpriteId()) {}

std::shared_ptr<Sprite> Sprite::FromSvgFile(const std::filesystem::path& file, std::string name) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("[Sprite] cannot read " + file.string());
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (name.empty()) name = file.stem().string();
    return FromSvgText(text.str(), std::move(name));
}

std::shared_ptr<Sprite> Sprite::FromSvgText(std::string svg, std::string name) {
    if (svg.find("<svg") == std::string::npos) {
        Log::Error("[Sprite] " + name + " is not an SVG document");
        return nullptr;
    }
    // The natural size comes from one rasterisation at the document's own size; art files are small.
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* surface = rw ? IMG_LoadSVG_RW(rw) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!surface) {
        Log::Error("[Sprite] " + name + " is not a readable SVG: " + IMG_GetError());
        return nullptr;
    }
    std::shared_ptr<Sprite> sprite(new Sprite());
    sprite->_name = std::move(name);
    sprite->_width = static_cast<float>(surface->w);
    sprite->_height = static_cast<float>(surface->h);
    SDL_FreeSurface(surface);
    sprite->_svg = std::make_shared<const std::string>(std::move(svg));
    return sprite;
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, std::optional<RectI> region,
                                            std::string name) {
    if (!texture) return nullptr;
    std::shared_ptr<Sprite> sprite(new Sprite());
    sprite->_name = std::move(name);
    RectI r = region.value_or(RectI{0, 0, texture->Width(), texture->Height()});
    float tw = static_cast<float>(std::max(1, texture->Width()));
    float th = static_cast<float>(std::max(1, texture->Height()));
    sprite->_uv = RectF{r.x / tw, r.y / th, r.w / tw, r.h / th};
    sprite->_width = static_cast<float>(r.w);
    sprite->_height = static_cast<float>(r.h);
    sprite->_texture = std::move(texture);
    return sprite;
}

}  // namespace Engine
