/*
 * Makes textures that carry a surface's size and no pixels, so that code above can measure them; a
 * null surface gives null.
 */
#include "engine/render/NullRenderer.h"

#include <SDL.h>

namespace Engine {

namespace {
class NullTexture final : public Texture {
public:
    NullTexture(int w, int h) : Texture(w, h) {}
};
}  // namespace

std::shared_ptr<Texture> NullRenderer::CreateTexture(SDL_Surface* surface) {
    if (!surface) return nullptr;
    return std::make_shared<NullTexture>(surface->w, surface->h);
}

}  // namespace Engine
