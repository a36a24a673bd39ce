/*
 * Draws the sprite as one tinted quad over the local rectangle, using a raster fetched for the
 * pixel size it will cover.
 */
#include "engine/mesh/SpriteRenderer.h"

#include "engine/render/ImageGeometry.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRasterCache.h"

#include <cmath>

namespace Engine {

void SpriteRenderer::Draw(GraphicDrawContext& context) {
    if (!_sprite) return;
    const Rect r = LocalRect();
    if (r.width <= 0 || r.height <= 0) return;
    // A rectangle with y 10 and height 20 becomes y -30 to -10 here, and negating the vertices
    // restores 30 to 10.
    const RectF rect{r.x, -(r.y + r.height), r.width, r.height};  // y down, flipped back below
    const int w = static_cast<int>(std::lround(rect.w * context.pixelScale));
    const int h = static_cast<int>(std::lround(rect.h * context.pixelScale));
    SpriteTexture texture = context.sprites.Get(context.renderer, *_sprite, w, h);
    if (!texture.texture) return;
    Mesh mesh;
    ImageGeometry::AppendSimple(mesh, rect, texture.uv, DrawColor());
    for (auto& v : mesh.vertices) v.y = -v.y;
    context.Draw(texture.texture.get(), mesh);
}

}  // namespace Engine
