#pragma once
// Lays out and draws every canvas once per frame (the Render phase), and answers which graphic lies
// under a screen point. Works the same with the null renderer: layout, text metrics and hit tests are
// computed, only no pixels are made. One at a time (Current()); main thread only.
//
// The frame's costs follow what changed (see ChangeMarks): layout groups are laid out again only after
// a layout change, the draw list (also the raycasts' list) is walked again only after a structure change,
// and its screen transforms and clips are worked out again only after a placement change. On a target
// that keeps its last frame, only the regions whose drawing changed are repainted.

#include "engine/core/Event.h"
#include "engine/render/Affine2D.h"
#include "engine/render/Color.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/render/SpriteRasterCache.h"
#include "engine/scene/Matrix4x4.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Vector2.h"

#include <memory>
#include <optional>
#include <vector>

namespace Engine {

class IFrame;
class Camera;
class Canvas;
class FontAsset;
class GameObject;
class Graphic;
class RectTransform;

class CanvasSystem {
public:
    explicit CanvasSystem(IFrame& frame);
    ~CanvasSystem();
    CanvasSystem(const CanvasSystem&) = delete;
    CanvasSystem& operator=(const CanvasSystem&) = delete;

    static CanvasSystem* Current();
    IFrame& Frame() const { return _frame; }

    // Scale factors, root canvas placement and text layout, as before drawing.
    void UpdateLayout();
    // Lays out and draws every canvas now.
    void Render();

    struct DrawItem {
        Ref<Graphic> graphic;
        Ref<Canvas> canvas;         // the sorting root it is drawn in
        std::optional<RectI> clip;  // output pixels (y down), from the masks above it
        bool raycastable = false;   // under a raycaster, its groups let raycasts through
        bool underRaycaster = false;
        float alpha = 1;
        Affine2D localToScreen;  // the graphic's local space to output pixels
        int mask = -1;           // innermost mask above it (index into the masks of the list)
    };
    // Makes the art of a hierarchy that is about to be shown (shown or not, active or not) at the sizes
    // its layout gives it now, and lays out its labels, so that the frame that shows it finds its pictures
    // and glyphs made: headless it rasterises the pictures here and returns how many; in a window it starts
    // them on the rasteriser's workers and they land in the next frames.
    int PrepareArt(GameObject& root);
    // Every graphic that would be drawn, back to front (brought up to date first).
    std::vector<DrawItem> CollectDrawList();
    // Times the draw list was walked again from the hierarchy, for tests of what a change costs.
    int64_t DrawListRebuilds() const { return _drawListRebuilds; }
    // The next frame repaints the whole target (after something else drew into it).
    void RepaintAll() {
        if (_recorder) _recorder->Forget();
    }
    // What the last frame repainted on a target that keeps its frame (null otherwise).
    const RecordingRenderer::ReplayStats* LastRepaint() const;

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
    struct MaskNode {
        Ref<RectTransform> rect;
        int parent = -1;
        std::optional<RectI> clip;
    };
    void PlaceRootCanvas(Canvas& canvas, int width, int height);
    Affine2D ScreenAffine(const Matrix4x4& world, const Camera* camera) const;
    std::optional<RectI> MaskClip(const RectTransform& rect) const;
    // Brings the draw list up to the current structure and placement.
    void EnsureDrawList();
    void WalkDrawList();
    void PlaceDrawList();

    IFrame& _frame;
    SpriteRasterCache _sprites;
    std::shared_ptr<FontAsset> _defaultFont;
    bool _defaultFontTried = false;
    int _lastFrameGraphics = 0;
    std::vector<DrawItem> _items;
    std::vector<MaskNode> _masks;
    uint64_t _layoutSeen = 0;
    uint64_t _structureSeen = 0;
    uint64_t _placementSeen = 0;
    uint64_t _groupsSeen = 0;
    int _heightSeen = -1;
    uint64_t _rendererSeen = 0;
    int64_t _drawListRebuilds = 0;
    int64_t _preparedWalk = -1;
    std::unique_ptr<RecordingRenderer> _recorder;
    Subscription _render;
};

}  // namespace Engine
