#pragma once
// Something a canvas draws and raycasts: a colour, a raycast-target flag and geometry in its
// RectTransform's local space (y up). Subclasses fill the geometry; the canvas system maps it to the
// screen, applies the canvas groups' alpha and the masks, and draws it.

#include "engine/render/Affine2D.h"
#include "engine/render/Color.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"
#include "engine/scene/Rect.h"

#include <optional>

namespace Engine {

class Canvas;
class IRenderer;
class SpriteRasterCache;
class Texture;

// What a graphic needs to draw itself this frame.
struct GraphicDrawContext {
    IRenderer& renderer;
    SpriteRasterCache& sprites;
    Affine2D localToScreen;  // local (y up) to output pixels (y down)
    float pixelScale = 1;    // output pixels per canvas unit (the root canvas's scale factor)
    float alpha = 1;         // the canvas groups' product
    // Unturned meshes land on whole pixels: pieces that share an edge then share it to the pixel, however
    // a renderer rounds each piece's rectangle.
    bool snapToPixels = false;

    // Maps the mesh to the screen, multiplies its colours by `alpha` and draws it.
    void Draw(const Texture* texture, const Mesh& mesh) const;
};

Color MultiplyColor(Color a, Color b);
Color ScaleAlpha(Color c, float alpha);

class Graphic : public Component {
public:
    Color GetColor() const { return _color; }
    virtual void SetColor(Color color) { _color = color; }
    // The colour the graphic draws with: its colour times the tint a control's transition puts on it.
    Color DrawColor() const { return MultiplyColor(_color, _tint); }
    Color Tint() const { return _tint; }
    void SetTint(Color tint) { _tint = tint; }
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool value) { _raycastTarget = value; }
    // Drawn and hit over the whole of its root canvas, wherever its own rect lies: the felt and the dims
    // of a layout kept to a column that the window is wider or taller than.
    bool FillsRootCanvas() const { return _fillsRootCanvas; }
    void SetFillsRootCanvas(bool value) { _fillsRootCanvas = value; }

    // The nearest canvas at or above this object, or null.
    Canvas* GetCanvas() const;
    // Whether a point in local space hits the graphic (its rectangle by default).
    virtual bool IsRaycastLocationValid(float localX, float localY) const;
    // Called once per frame before drawing, when laid out (text layout happens here).
    virtual void Rebuild(float pixelScale) { (void)pixelScale; }
    virtual void Draw(GraphicDrawContext& context);

protected:
    // Where the graphic draws, in its local space: its rect, or its root canvas's when it fills that.
    Rect LocalRect() const;

private:
    Color _color{255, 255, 255, 255};
    Color _tint{255, 255, 255, 255};
    bool _raycastTarget = true;
    bool _fillsRootCanvas = false;
};

}  // namespace Engine
