#pragma once
// Lays out and draws every canvas once per frame (the Render phase), and answers which graphic lies
// under a screen point. Works the same with the null renderer: layout, text metrics and hit tests are
// computed, only no pixels are made. One at a time (Current()); main thread only.

#include "engine/core/Event.h"
#include "engine/render/Affine2D.h"
#include "engine/render/Color.h"
#include "engine/render/SpriteRasterCache.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Vector2.h"

#include <memory>
#include <optional>
#include <vector>

namespace Engine {

class Application;
class Canvas;
class FontAsset;
class GameObject;
class Graphic;
class RectTransform;

class CanvasSystem {
public:
    explicit CanvasSystem(Application& app);
    ~CanvasSystem();
    CanvasSystem(const CanvasSystem&) = delete;
    CanvasSystem& operator=(const CanvasSystem&) = delete;

    static CanvasSystem* Current();
    Application& App() const { return _app; }

    // Scale factors, root canvas placement and text layout, as before drawing.
    void UpdateLayout();
    // Lays out and draws every canvas now.
    void Render();

    struct DrawItem {
        Ref<Graphic> graphic;
        Ref<Canvas> canvas;         // the sorting root it is drawn in
        std::optional<RectI> clip;  // output pixels (y down), from the masks above it
        bool raycastable = false;   // under a raycaster, its groups let raycasts through
        float alpha = 1;
    };
    // Every graphic that would be drawn, back to front.
    std::vector<DrawItem> CollectDrawList();

    struct RaycastResult {
        Ref<GameObject> gameObject;
        Ref<Graphic> graphic;
    };
    // Raycast targets under a screen point (pixels, origin bottom-left), topmost first.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);

    // Local space of a rect to output pixels (y down) through its root canvas.
    Affine2D LocalToScreen(const RectTransform& rect) const;
    // The screen point (origin bottom-left) of a local point of a rect.
    Vector2 LocalToScreenPoint(const RectTransform& rect, Vector2 local) const;

    // DejaVu Sans with its bold face, from the asset folder; null when the font files are missing.
    std::shared_ptr<FontAsset> DefaultFont();
    SpriteRasterCache& Sprites() { return _sprites; }
    int LastFrameGraphics() const { return _lastFrameGraphics; }

private:
    void PlaceRootCanvas(Canvas& canvas, int width, int height);
    std::optional<RectI> MaskClip(const RectTransform& rect) const;

    Application& _app;
    SpriteRasterCache _sprites;
    std::shared_ptr<FontAsset> _defaultFont;
    bool _defaultFontTried = false;
    int _lastFrameGraphics = 0;
    Subscription _render;
};

}  // namespace Engine
