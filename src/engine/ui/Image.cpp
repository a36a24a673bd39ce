#include "engine/ui/Image.h"

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRasterCache.h"
#include "engine/scene/GameObject.h"

#include <cmath>

namespace Engine {

void Image::SetNativeSize() {
    if (!_sprite) return;
    if (RectTransform* rt = GetRectTransform()) {
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, _sprite->Width());
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, _sprite->Height());
    }
}

void Image::Draw(GraphicDrawContext& context) {
    Rect r = LocalRect();
    if (r.width <= 0 || r.height <= 0) return;
    RectF rect{r.x, -(r.y + r.height), r.width, r.height};  // y-down, flipped back below
    if (!_sprite) {
        if (_type != Type::Filled) {
            Graphic::Draw(context);
            return;
        }
        Mesh mesh;
        ImageGeometry::AppendFilled(mesh, rect, RectF{0, 0, 1, 1}, _fillMethod, _fillOrigin, _fillAmount,
                                    _fillClockwise, DrawColor());
        for (auto& v : mesh.vertices) v.y = -v.y;
        context.Draw(nullptr, mesh);
        return;
    }
    if (_preserveAspect && _type != Type::Sliced && _sprite->Width() > 0 && _sprite->Height() > 0) {
        float aspect = _sprite->Width() / _sprite->Height();
        if (rect.w / rect.h > aspect) {
            float w = rect.h * aspect;
            rect.x += (rect.w - w) / 2;
            rect.w = w;
        } else {
            float h = rect.w / aspect;
            rect.y += (rect.h - h) / 2;
            rect.h = h;
        }
    }

    bool sliced = _type == Type::Sliced && _sprite->HasBorder();
    // Rasterise at the size the picture covers on screen; a sliced picture at its own size, so that its
    // corners are drawn pixel for pixel.
    float px = context.pixelScale;
    int w = static_cast<int>(std::lround((sliced ? _sprite->Width() / _borderScale : rect.w) * px));
    int h = static_cast<int>(std::lround((sliced ? _sprite->Height() / _borderScale : rect.h) * px));
    SpriteTexture texture = context.sprites.Get(context.renderer, *_sprite, w, h);
    if (!texture.texture) return;

    Mesh mesh;
    Color color = DrawColor();
    if (sliced) {
        const SpriteBorder& b = _sprite->Border();
        SpriteBorder drawn{b.left / _borderScale, b.top / _borderScale, b.right / _borderScale,
                           b.bottom / _borderScale};
        SpriteBorder uv{b.left / _sprite->Width(), b.top / _sprite->Height(), b.right / _sprite->Width(),
                        b.bottom / _sprite->Height()};
        ImageGeometry::AppendSliced(mesh, rect, texture.uv, drawn, uv, _fillCenter, color);
    } else if (_type == Type::Filled) {
        ImageGeometry::AppendFilled(mesh, rect, texture.uv, _fillMethod, _fillOrigin, _fillAmount, _fillClockwise,
                                    color);
    } else {
        ImageGeometry::AppendSimple(mesh, rect, texture.uv, color);
    }
    for (auto& v : mesh.vertices) v.y = -v.y;
    context.Draw(texture.texture.get(), mesh);
}

}  // namespace Engine
