/*
 * Draws a sprite, or a plain colour without one, as a simple, sliced or filled mesh. Draw fits the
 * rectangle, asks the sprite cache for a texture, builds the mesh y-down and flips it into local
 * space. For vector sprites RasterSize chooses the pixel size to request and remembers the last
 * one across draws, while NextRasterSize runs the same choice without recording anything.
 */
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

namespace {
// Frames a changing size must hold still before it is rasterised exactly.
constexpr int kSteadyFrames = 8;

// For example, 91 to 107 all become 108, and 108 becomes 128, so a slowly growing picture asks for
// few distinct sizes. Sizes below 1 give 1, and the outer max keeps float rounding from returning
// less than was asked.
int Snap(int size) {
    // Up to the next step of a geometric ladder of 2^(1/4), so the picture is never sampled up much.
    float steps = std::ceil(4.f * std::log2(static_cast<float>(std::max(1, size))));
    return std::max(size, static_cast<int>(std::ceil(std::exp2(steps / 4.f))));
}
}  // namespace

RectF Image::DrawnRect() const {
    Rect r = LocalRect();
    RectF rect{r.x, -(r.y + r.height), r.width, r.height};
    // Sliced pictures stretch to the whole rectangle, so they ignore the aspect setting. The size
    // checks keep the divisions below away from zero.
    if (_sprite && _preserveAspect && _type != Type::Sliced && _sprite->Width() > 0 && _sprite->Height() > 0 &&
        rect.w > 0 && rect.h > 0) {
        float aspect = _sprite->Width() / _sprite->Height();
        // The rectangle is too wide, so the width shrinks and the picture is centred: a 100x50
        // sprite in 300x100 is drawn 200 wide, starting 50 in. The other branch does the same for
        // the height.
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
    return rect;
}

// Needs a sprite to be set. The result is the exact size when it has been steady for kSteadyFrames
// draws, and a snapped one otherwise.
void Image::RasterSize(float pixelScale, int& width, int& height, bool remember) {
    bool sliced = _type == Type::Sliced && _sprite->HasBorder();
    RectF rect = DrawnRect();
    // Rasterise at the size the picture covers on screen; a sliced picture at its own size, so that its
    // corners are drawn pixel for pixel.
    width = static_cast<int>(std::lround((sliced ? _sprite->Width() / _borderScale : rect.w) * pixelScale));
    height = static_cast<int>(std::lround((sliced ? _sprite->Height() / _borderScale : rect.h) * pixelScale));
    bool first = _rasterW == 0 && _rasterH == 0;
    // Compares exact sizes, not snapped ones, so even a change within one step counts as movement.
    bool changed = !first && (width != _rasterW || height != _rasterH);
    // A change restarts the count at 0, and the eighth unchanged draw after it gets the exact
    // size. The very first draw is exact too, because the counter starts far above the limit.
    int steady = changed ? 0 : _steadyFrames >= kSteadyFrames ? _steadyFrames : _steadyFrames + 1;
    if (remember) {
        _rasterW = width;
        _rasterH = height;
        _steadyFrames = steady;
    }
    if (steady < kSteadyFrames) {
        width = Snap(width);
        height = Snap(height);
    }
}

bool Image::NextRasterSize(float pixelScale, int& width, int& height) const {
    if (!_sprite || !_sprite->IsVector()) return false;
    Rect r = LocalRect();
    if (r.width <= 0 || r.height <= 0) return false;
    // The const_cast leaves the object unchanged because remember is false; asking several times
    // before a draw does not advance the steady count.
    const_cast<Image*>(this)->RasterSize(pixelScale, width, height, false);
    return true;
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
        // A filled image without a sprite still has to be cut to its fill amount, which the base
        // class's plain rectangle cannot do.
        ImageGeometry::AppendFilled(mesh, rect, RectF{0, 0, 1, 1}, _fillMethod, _fillOrigin, _fillAmount,
                                    _fillClockwise, DrawColor());
        for (auto& v : mesh.vertices) v.y = -v.y;
        context.Draw(nullptr, mesh);
        return;
    }
    rect = DrawnRect();
    bool sliced = _type == Type::Sliced && _sprite->HasBorder();
    int w = 0, h = 0;
    // Only vector sprites get a size here; others pass 0 by 0 to the cache.
    if (_sprite->IsVector()) RasterSize(context.pixelScale, w, h, true);
    SpriteTexture texture = context.sprites.Get(context.renderer, *_sprite, w, h);
    if (!texture.texture) return;

    Mesh mesh;
    Color color = DrawColor();
    if (sliced) {
        const SpriteBorder& b = _sprite->Border();
        // The same borders are needed in two units: local units for the mesh and fractions of the
        // sprite for the texture. A left border of 12 on a sprite 48 wide, with a multiplier of 2,
        // is drawn 6 wide and samples 0.25 of the texture.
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
    if (sliced) {
        // Nine pieces at a fractional scale, each rounded on its own by the renderer, would leave hairline
        // gaps between them.
        GraphicDrawContext snapped = context;
        // Set on a copy, so the caller's context keeps its own setting.
        snapped.snapToPixels = true;
        snapped.Draw(texture.texture.get(), mesh);
        return;
    }
    context.Draw(texture.texture.get(), mesh);
}

}  // namespace Engine
