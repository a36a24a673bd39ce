/*
 * Turns the live canvases into pixels and hit tests by way of a cached flat list of graphics in
 * back-to-front order. Render and RaycastAll both start with UpdateLayout, which sizes the root
 * canvases, and then EnsureDrawList, because transforms and clips in the list are computed from
 * the rects that layout leaves. Change stamps decide how much of the list is redone: a walk of the
 * hierarchy, a refresh of group effects, or new placement alone. Drawing then goes over the list
 * forwards, and hit testing goes over the same list backwards, so what is seen on top is also hit
 * first.
 */
#include "engine/ui/CanvasSystem.h"

#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/ChangeMarks.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/text/FontAsset.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectMask.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
// Set by the constructor and cleared by the destructor only if it still points at the object being
// destroyed, so a system constructed later keeps its place when an earlier one goes away.
CanvasSystem* g_current = nullptr;

// Sibling indices from the root down: the hierarchy order of two objects is the order of their paths.
std::vector<int> HierarchyPath(const GameObject& object) {
    std::vector<int> path;
    for (const GameObject* node = &object; node; node = node->Parent()) path.push_back(node->SiblingIndex());
    // The walk collects indices from the object upwards, so they are turned round. Child 2 of
    // child 0 of root 1 is gathered as 2, 0, 1 and returned as {1, 0, 2}.
    std::reverse(path.begin(), path.end());
    return path;
}

// An absent rect means no limit, so the other one wins unchanged. Rects that don't overlap give a
// rect of zero size rather than an absent one, which would mean unclipped. {0, 0, 100, 50} with
// {80, 20, 60, 60} gives {80, 20, 20, 30}; {0, 0, 10, 10} with {20, 0, 10, 10} gives width max(0,
// 10 - 20) = 0.
std::optional<RectI> Intersect(std::optional<RectI> a, std::optional<RectI> b) {
    if (!a) return b;
    if (!b) return a;
    int x0 = std::max(a->x, b->x), y0 = std::max(a->y, b->y);
    int x1 = std::min(a->x + a->w, b->x + b->w), y1 = std::min(a->y + a->h, b->y + b->h);
    return RectI{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// A raycaster counts only on an object that also has a Canvas. A disabled one doesn't end the
// search: the climb goes on, and an enabled raycaster on a canvas further up still serves this
// one.
bool HasRaycaster(const Canvas& canvas) {
    for (const GameObject* node = &canvas.GetGameObject(); node; node = node->Parent()) {
        if (!node->GetComponent<Canvas>()) continue;
        if (auto* r = node->GetComponent<GraphicRaycaster>(); r && r->Enabled()) return true;
    }
    return false;
}
}  // namespace

CanvasSystem* CanvasSystem::Current() {
    return g_current;
}

// The handler captures this, so its subscription is held as a member and ends no later than the
// system itself.
CanvasSystem::CanvasSystem(IFrame& frame) : _frame(frame) {
    g_current = this;
    _render = frame.AddPhaseHandler(FramePhase::Render, [this] { Render(); });
}

CanvasSystem::~CanvasSystem() {
    if (g_current == this) g_current = nullptr;
    // Whoever draws next starts from a cleared frame.
    _frame.GetRenderer().SetKeepFrame(false);
}

// The flag is set before loading, so a failed load is remembered too: later calls return the same
// null instead of going back to the disk.
std::shared_ptr<FontAsset> CanvasSystem::DefaultFont() {
    if (!_defaultFontTried) {
        _defaultFontTried = true;
        auto folder = _frame.AssetFolder() / "fonts";
        _defaultFont = FontAsset::Load("DejaVuSans", folder / "DejaVuSans.ttf", folder / "DejaVuSans-Bold.ttf");
    }
    return _defaultFont;
}

// Makes a root canvas cover the whole output. The order matters: the scale factor gives the size
// in canvas units, the size gives the scale under a camera, and size, rotation and scale must all
// be set before the position can be worked out. For 1920x1080 with factor 2 the rect becomes
// 960x540 units. Without an enabled scaler the canvas keeps the factor it has.
void CanvasSystem::PlaceRootCanvas(Canvas& canvas, int width, int height) {
    GameObject& object = canvas.GetGameObject();
    RectTransform* rect = object.GetRectTransform();
    if (!rect) rect = object.AddComponent<RectTransform>();
    if (auto* scaler = object.GetComponent<CanvasScaler>(); scaler && scaler->Enabled()) {
        canvas.SetScaleFactor(scaler->ComputeScaleFactor(static_cast<float>(width), static_cast<float>(height)));
    }
    Vector2 size{static_cast<float>(width) / canvas.ScaleFactor(), static_cast<float>(height) / canvas.ScaleFactor()};
    // The rect takes the screen's size whatever its anchors and pivot were authored as: the size delta
    // makes up the difference to the anchors' span in the parent.
    Vector2 span = Vector2::Zero();
    // A rect's size is its anchors' span plus its size delta. Under a 400x300 parent with anchors
    // from 0 to 1 the span is 400x300, so a wanted 960x540 needs a delta of 560x240. Without a
    // parent rect the span stays zero and the delta is the size.
    if (GameObject* parent = object.Parent(); parent && parent->GetRectTransform()) {
        span = Vector2::Scale(parent->GetRectTransform()->GetRect().Size(), rect->AnchorMax() - rect->AnchorMin());
    }
    if (rect->SizeDelta() != size - span) rect->SetSizeDelta(size - span);

    Vector3 center;
    float worldPerUnit = canvas.ScaleFactor();
    Camera* camera = canvas.WorldCamera();
    if (camera && camera->GetGameObject().ActiveInHierarchy()) {
        const Transform& eye = camera->GetTransform();
        // The view is twice the orthographic size high, and the canvas has to fill it: size 5.4
        // with a canvas 540 units high gives 10.8 / 540 = 0.02 world units per canvas unit.
        worldPerUnit = 2.f * camera->OrthographicSize() / size.y;
        rect->SetRotation(eye.Rotation());
        center = eye.Position() + eye.Forward() * canvas.PlaneDistance();
    } else {
        rect->SetRotation(Quaternion::Identity());
        // Without an active camera world units are pixels, with y up, so the middle of the screen
        // is half its width and height. ScreenAffine relies on the same convention when it gets no
        // camera.
        center = Vector3{width / 2.f, height / 2.f, 0.f};
    }
    rect->SetLocalScale(Vector3{worldPerUnit, worldPerUnit, worldPerUnit});
    // The rect's centre goes to the middle of the view; its pivot sits wherever that puts it.
    Vector2 local = rect->GetRect().Center();
    // The position is that of the pivot, so the scaled and rotated offset from pivot to centre is
    // taken off. With the pivot in the lower left corner of a 960x540 rect at scale 2 the offset
    // is (960, 540), which puts the pivot at (0, 0) on a 1920x1080 screen.
    rect->SetPosition(center - rect->Rotation() * Vector3{local.x * worldPerUnit, local.y * worldPerUnit, 0.f});
}

void CanvasSystem::UpdateLayout() {
    SceneManager* scenes = SceneManager::Current();
    if (!scenes) return;
    int width = _frame.GetRenderer().Width(), height = _frame.GetRenderer().Height();
    // The roots are gathered before any is placed, because placing one may add a RectTransform,
    // and that shouldn't happen while the live components are being iterated.
    std::vector<Canvas*> roots;
    for (Component* c : scenes->LiveComponents<Canvas>()) {
        auto* canvas = static_cast<Canvas*>(c);
        if (canvas->IsRootCanvas()) roots.push_back(canvas);
    }
    for (Canvas* canvas : roots) PlaceRootCanvas(*canvas, width, height);
    // Layout groups after the canvases have their sizes, and only when something they depend on moved;
    // the changes the groups make themselves are part of the layout they leave behind.
    if (_layoutSeen != ChangeMarks::LayoutStamp()) {
        if (!scenes->LiveComponents<LayoutGroup>().empty()) {
            for (Canvas* canvas : roots) {
                if (RectTransform* rect = canvas->GetRectTransform())
                    LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
            }
        }
        // The stamp is read again after the rebuild. If it was 7 on entry and the groups moved it
        // to 9, storing 7 would make the next call lay everything out again with nothing new to
        // react to.
        _layoutSeen = ChangeMarks::LayoutStamp();
    }
}

// The affine yields y down from the top, so it is flipped back: on a target 1080 high, 200 from
// the top becomes 880 from the bottom.
Vector2 CanvasSystem::LocalToScreenPoint(const RectTransform& rect, Vector2 local) const {
    Affine2D m = LocalToScreen(rect);
    float x = 0, y = 0;
    m.Apply(local.x, local.y, x, y);
    return Vector2{x, static_cast<float>(_frame.GetRenderer().Height()) - y};
}

// The loop doesn't stop at the first canvas: each enabled one further up replaces the last, so the
// topmost decides the camera. With no enabled canvas above, world coordinates are taken as pixels.
Affine2D CanvasSystem::LocalToScreen(const RectTransform& rect) const {
    const Canvas* root = nullptr;
    for (const GameObject* node = &rect.GetGameObject(); node; node = node->Parent()) {
        if (auto* c = node->GetComponent<Canvas>(); c && c->Enabled()) root = c;
    }
    return ScreenAffine(rect.LocalToWorldMatrix(), root ? root->WorldCamera() : nullptr);
}

Affine2D CanvasSystem::ScreenAffine(const Matrix4x4& world, const Camera* camera) const {
    float height = static_cast<float>(_frame.GetRenderer().Height());
    auto map = [&](float x, float y) {
        Vector3 w = world.MultiplyPoint(Vector3{x, y, 0.f});
        Vector3 s = camera ? camera->WorldToScreenPoint(w) : w;
        return Vector2{s.x, height - s.y};
    };
    // Mapping the origin and the two unit points is enough to recover the affine: the differences
    // are its columns and the origin its translation. This holds as long as the projection is
    // itself affine, as an orthographic one is. With an identity matrix, no camera and height
    // 1080, the points are (0, 1080), (1, 1080) and (0, 1079), giving {1, 0, 0, -1, 0, 1080}.
    Vector2 o = map(0, 0), ex = map(1, 0), ey = map(0, 1);
    return Affine2D{ex.x - o.x, ex.y - o.y, ey.x - o.x, ey.y - o.y, o.x, o.y};
}

// The clip is the upright box around the four mapped corners, so a rotated mask lets through more
// than its own outline.
std::optional<RectI> CanvasSystem::MaskClip(const RectTransform& rect) const {
    Rect r = rect.GetRect();
    Affine2D m = LocalToScreen(rect);
    float xs[4], ys[4];
    m.Apply(r.XMin(), r.YMin(), xs[0], ys[0]);
    m.Apply(r.XMin(), r.YMax(), xs[1], ys[1]);
    m.Apply(r.XMax(), r.YMax(), xs[2], ys[2]);
    m.Apply(r.XMax(), r.YMin(), xs[3], ys[3]);
    float x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
    float y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
    // Edges are rounded, not the size, so two masks sharing an edge meet on the same pixel with
    // neither gap nor overlap. Edges at 10.4 and 20.6 become 10 and 21, a width of 11. Halves go
    // up, also below zero: -0.5 becomes 0.
    int ix0 = static_cast<int>(std::floor(x0 + 0.5f)), iy0 = static_cast<int>(std::floor(y0 + 0.5f));
    int ix1 = static_cast<int>(std::floor(x1 + 0.5f)), iy1 = static_cast<int>(std::floor(y1 + 0.5f));
    return RectI{ix0, iy0, std::max(0, ix1 - ix0), std::max(0, iy1 - iy0)};
}

const RecordingRenderer::ReplayStats* CanvasSystem::LastRepaint() const {
    return _recorder && _recorder->Target().KeepsFrame() ? &_recorder->LastReplay() : nullptr;
}

// Layout comes first because the raster sizes follow from it. A graphic with no canvas above it is
// prepared at scale 1.
int CanvasSystem::PrepareArt(GameObject& root) {
    UpdateLayout();
    IRenderer& output = _frame.GetRenderer();
    _sprites.SetWait(_frame.Window() == nullptr);
    std::vector<SpriteRasterCache::Request> requests;
    // Labels laid out now make the glyphs of their sizes, which the frame that shows them would otherwise.
    for (Graphic* graphic : root.GetComponentsInChildren<Graphic>(true)) {
        const Canvas* canvas = graphic->GetGameObject().GetComponentInParent<Canvas>(true);
        if (graphic->Enabled()) graphic->Rebuild(canvas ? canvas->ScaleFactor() : 1.f);
    }
    for (Image* image : root.GetComponentsInChildren<Image>(true)) {
        const Canvas* canvas = image->GetGameObject().GetComponentInParent<Canvas>(true);
        int w = 0, h = 0;
        if (image->Enabled() && image->NextRasterSize(canvas ? canvas->ScaleFactor() : 1.f, w, h))
            requests.push_back({image->GetSprite().get(), w, h});
    }
    const int made = _sprites.Prepare(output, requests);
    // Art still on the workers is taken in by Render, so another frame is asked for even if
    // nothing else would cause one.
    if (_sprites.Pending()) _frame.RequestFrame();
    return made;
}

// Returns a copy, so the caller's list stays as it was when the system's own is rebuilt.
std::vector<CanvasSystem::DrawItem> CanvasSystem::CollectDrawList() {
    EnsureDrawList();
    return _items;
}

// Picks the cheapest update that covers what changed. A walk reads the group effects itself, so it
// also takes over the groups stamp. A different renderer forces a walk as well, which raises the
// rebuild count and so makes Render prepare the art again for the new output.
void CanvasSystem::EnsureDrawList() {
    int height = _frame.GetRenderer().Height();
    bool walked = false;
    if (_structureSeen != ChangeMarks::StructureStamp() || _rendererSeen != _frame.GetRenderer().Id()) {
        _structureSeen = ChangeMarks::StructureStamp();
        _rendererSeen = _frame.GetRenderer().Id();
        _groupsSeen = ChangeMarks::GroupsStamp();
        WalkDrawList();
        walked = true;
    } else if (_groupsSeen != ChangeMarks::GroupsStamp()) {
        _groupsSeen = ChangeMarks::GroupsStamp();
        for (DrawItem& item : _items) {
            Graphic* graphic = item.graphic.Get();
            if (!graphic) continue;
            CanvasGroup::Effect effect = CanvasGroup::EffectOn(graphic->GetGameObject());
            item.alpha = effect.alpha;
            // The raycaster half of the answer was kept from the walk, so a group that starts
            // letting raycasts through again can switch the item back on without another climb
            // through the hierarchy.
            item.raycastable = item.underRaycaster && effect.blocksRaycasts;
        }
    }
    // Freshly walked items have no transforms or clips yet, so a walk is followed by placement
    // whatever the stamp says. The height counts too, since the flip to y down depends on it.
    if (walked || _placementSeen != ChangeMarks::PlacementStamp() || _heightSeen != height) {
        _placementSeen = ChangeMarks::PlacementStamp();
        _heightSeen = height;
        PlaceDrawList();
    }
}

// Fills the list in draw order but leaves transforms and clips to PlaceDrawList. Without a scene
// manager the list ends up empty, and the attempt still counts as a rebuild.
void CanvasSystem::WalkDrawList() {
    ++_drawListRebuilds;
    _items.clear();
    _masks.clear();
    SceneManager* scenes = SceneManager::Current();
    if (!scenes) return;

    struct Slot {
        Canvas* canvas;
        int layer;
        int order;
        std::vector<int> path;
    };
    std::vector<Slot> slots;
    for (Component* c : scenes->LiveComponents<Canvas>()) {
        auto* canvas = static_cast<Canvas*>(c);
        if (!canvas->IsSortingRoot()) continue;
        slots.push_back(
            Slot{canvas, canvas->SortingLayerIndex(), canvas->SortingOrder(), HierarchyPath(canvas->GetGameObject())});
    }
    // Layer outranks order, and order outranks hierarchy: layer 0 with order 5 is drawn before
    // layer 1 with order 0. On a tie paths compare element by element and a prefix comes first, so
    // {0, 1} precedes its descendant {0, 1, 3}, which precedes {0, 2}.
    std::sort(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return a.path < b.path;
    });

    // Returns the index of the innermost mask at this node: a new one, or the parent's passed
    // through when the node has no enabled mask. A new mask is appended after its parent, so its
    // index is the higher one, which PlaceDrawList depends on.
    auto addMask = [&](GameObject& node, int parent) {
        auto* mask = node.GetComponent<RectMask>();
        if (!mask || !mask->Enabled() || !node.GetRectTransform()) return parent;
        _masks.push_back(MaskNode{node.GetRectTransform(), parent, std::nullopt});
        return static_cast<int>(_masks.size()) - 1;
    };

    for (const Slot& slot : slots) {
        bool raycaster = HasRaycaster(*slot.canvas);
        // The masks above the canvas itself, outermost first.
        std::vector<GameObject*> above;
        for (GameObject* node = slot.canvas->GetGameObject().Parent(); node; node = node->Parent())
            above.push_back(node);
        // -1 stands for no mask. Masks above the canvas are added again for each slot, so a canvas
        // sorted on its own is still clipped by its ancestors.
        int outer = -1;
        for (auto it = above.rbegin(); it != above.rend(); ++it) outer = addMask(**it, outer);
        struct Frame {
            GameObject* object;
            int mask;
            CanvasGroup::Effect parentEffect;
        };
        // The canvas's own effect comes from above it; the objects below carry it down.
        GameObject* parentOfCanvas = slot.canvas->GetGameObject().Parent();
        CanvasGroup::Effect aboveCanvas =
            parentOfCanvas ? CanvasGroup::EffectOn(*parentOfCanvas) : CanvasGroup::Effect{};
        // An explicit stack gives a depth-first walk with each object ahead of its children, so
        // children are drawn over their parent. Each entry carries the mask and group effect from
        // above, which saves climbing back up for each graphic.
        std::vector<Frame> stack{{&slot.canvas->GetGameObject(), outer, aboveCanvas}};
        while (!stack.empty()) {
            Frame frame = stack.back();
            stack.pop_back();
            GameObject* object = frame.object;
            if (!object->ActiveInHierarchy()) continue;
            if (object != &slot.canvas->GetGameObject()) {
                auto* nested = object->GetComponent<Canvas>();
                if (nested && nested->Enabled() && nested->OverrideSorting()) continue;  // drawn in its own slot
            }
            // Added before the graphics are listed, so a mask clips the graphics on its own object
            // as well as those below.
            int mask = addMask(*object, frame.mask);
            const CanvasGroup::Effect effect = CanvasGroup::EffectBelow(*object, frame.parentEffect);
            auto graphics = object->GetComponents<Graphic>();
            if (!graphics.empty()) {
                for (Graphic* graphic : graphics) {
                    if (!graphic->Enabled() || !graphic->GetRectTransform()) continue;
                    DrawItem item{graphic,   slot.canvas, std::nullopt, raycaster && effect.blocksRaycasts,
                                  raycaster, effect.alpha};
                    item.mask = mask;
                    _items.push_back(std::move(item));
                }
            }
            // Pushed last to first because the stack pops the newest: children 0, 1, 2 go in as 2,
            // 1, 0, and child 0 with all its descendants is listed before child 1.
            for (int i = object->ChildCount() - 1; i >= 0; --i)
                stack.push_back(Frame{object->GetChild(i), mask, effect});
        }
    }
}

void CanvasSystem::PlaceDrawList() {
    // Masks come before the masks inside them, so a parent's clip is ready when its child's is made.
    for (MaskNode& mask : _masks) {
        std::optional<RectI> parent = mask.parent >= 0 ? _masks[static_cast<size_t>(mask.parent)].clip : std::nullopt;
        RectTransform* rect = mask.rect.Get();
        // A mask whose rect is gone no longer clips by itself but still hands on its parent's
        // clip.
        mask.clip = rect ? Intersect(parent, MaskClip(*rect)) : parent;
    }
    const Canvas* slot = nullptr;
    const Camera* camera = nullptr;
    for (DrawItem& item : _items) {
        item.clip = item.mask >= 0 ? _masks[static_cast<size_t>(item.mask)].clip : std::nullopt;
        Graphic* graphic = item.graphic.Get();
        Canvas* canvas = item.canvas.Get();
        if (!graphic || !canvas || !graphic->GetRectTransform()) continue;
        // Items of one canvas lie next to each other in the list, so the camera is looked up once
        // per run instead of once per graphic.
        if (canvas != slot) {
            slot = canvas;
            camera = canvas->RootCanvas()->WorldCamera();
        }
        item.localToScreen = ScreenAffine(graphic->GetRectTransform()->LocalToWorldMatrix(), camera);
    }
}

// Goes backwards through the draw list, so the hits come out topmost first. The item's alpha isn't
// consulted here, only its raycast flags, its clip and the graphic's own tests.
std::vector<CanvasSystem::RaycastResult> CanvasSystem::RaycastAll(Vector2 screenPoint) {
    UpdateLayout();
    EnsureDrawList();
    std::vector<RaycastResult> hits;
    float height = static_cast<float>(_frame.GetRenderer().Height());
    for (auto it = _items.rbegin(); it != _items.rend(); ++it) {
        Graphic* graphic = it->graphic.Get();
        if (!graphic || !it->raycastable || !graphic->RaycastTarget()) continue;
        if (it->clip) {
            // Clips are in y down while the point is in y up: with height 1080, y = 1000 becomes
            // 80. The far edges are exclusive, so a clip at x 10 with width 5 takes 14.9 but not
            // 15.
            float yDown = height - screenPoint.y;
            const RectI& c = *it->clip;
            if (screenPoint.x < c.x || screenPoint.x >= c.x + c.w || yDown < c.y || yDown >= c.y + c.h) continue;
        }
        Canvas* canvas = it->canvas.Get();
        if (!canvas) continue;
        Canvas* root = canvas->RootCanvas();
        Vector2 local;
        if (!graphic->GetRectTransform()->ScreenPointToLocalPoint(screenPoint, root->WorldCamera(), local)) continue;
        if (!graphic->IsRaycastLocationValid(local.x, local.y)) continue;
        hits.push_back(RaycastResult{&graphic->GetGameObject(), graphic});
    }
    return hits;
}

void CanvasSystem::Render() {
    UpdateLayout();
    EnsureDrawList();
    IRenderer& output = _frame.GetRenderer();
    // Pixels are drawn through a recorder that compares the frame with the last one: a target that keeps
    // its frame repaints only what changed, any other is drawn whole, and neither when nothing changed.
    output.SetKeepFrame(true);
    bool keep = output.HasPixels();
    // The recorder is bound to one target, so it is replaced when the output object or its id
    // differs. Its memory of the last frame goes with it.
    if (keep && (!_recorder || &_recorder->Target() != &output || _recorder->Id() != output.Id())) {
        _recorder = std::make_unique<RecordingRenderer>(output);
    }
    // When the target has lost its picture, comparing with the last frame would leave unchanged
    // regions unpainted, so the recorder has to forget it.
    if (keep && output.TakeLostFrame()) _recorder->Forget();
    IRenderer& renderer = keep ? static_cast<IRenderer&>(*_recorder) : output;
    if (keep) _recorder->Begin();
    _sprites.NextFrame();
    // A window's frames follow the wall clock: a frame that waited for its art would make the next step
    // long enough to skip the animation it starts. Headless frames wait, so each comes out the same.
    _sprites.SetWait(_frame.Window() == nullptr);
    _sprites.Land(output);

    // Texts lay out first: a label that adds glyphs to an atlas page may remake that page's texture, which
    // the labels drawn before it would otherwise have recorded.
    struct Scale {
        Canvas* canvas = nullptr;
        float pixelScale = 1;
        bool pixelPerfect = false;
    } scale;
    // Parallel to _items, so the later loops can use the same index. Items whose graphic or canvas
    // is gone keep 1 and false.
    std::vector<float> scales(_items.size(), 1.f);
    std::vector<bool> perfect(_items.size(), false);
    for (size_t i = 0; i < _items.size(); ++i) {
        DrawItem& item = _items[i];
        Graphic* graphic = item.graphic.Get();
        Canvas* canvas = item.canvas.Get();
        if (!graphic || !canvas) continue;
        if (canvas != scale.canvas) {
            scale.canvas = canvas;
            scale.pixelScale = canvas->ScaleFactor();
            scale.pixelPerfect = canvas->RootCanvas()->PixelPerfect();
        }
        scales[i] = scale.pixelScale;
        perfect[i] = scale.pixelPerfect;
        graphic->Rebuild(scale.pixelScale);
    }
    // New graphics (a scene or a screen just built): their art is rasterised together before the first
    // frame that shows them, on worker threads, instead of one picture after another while drawing.
    if (_preparedWalk != _drawListRebuilds) {
        _preparedWalk = _drawListRebuilds;
        std::vector<SpriteRasterCache::Request> requests;
        for (size_t i = 0; i < _items.size(); ++i) {
            auto* image = dynamic_cast<Image*>(_items[i].graphic.Get());
            int w = 0, h = 0;
            if (image && image->NextRasterSize(scales[i], w, h)) requests.push_back({image->GetSprite().get(), w, h});
        }
        _sprites.Prepare(output, requests);
    }

    // Tracks what the renderer's clip is set to, starting from the explicit reset below, so that
    // neighbours with equal clips don't set it again.
    std::optional<RectI> currentClip;
    renderer.SetClip(std::nullopt);
    int drawn = 0;
    for (size_t i = 0; i < _items.size(); ++i) {
        DrawItem& item = _items[i];
        Graphic* graphic = item.graphic.Get();
        if (!graphic || !item.canvas.Get()) continue;
        // Items that can't leave a mark, either fully transparent or with an empty clip, are
        // passed over and not counted in LastFrameGraphics.
        if (item.alpha <= 0.f) continue;
        if (item.clip && (item.clip->w <= 0 || item.clip->h <= 0)) continue;
        bool sameClip = (!item.clip && !currentClip) ||
                        (item.clip && currentClip && item.clip->x == currentClip->x && item.clip->y == currentClip->y &&
                         item.clip->w == currentClip->w && item.clip->h == currentClip->h);
        if (!sameClip) {
            renderer.SetClip(item.clip);
            currentClip = item.clip;
        }
        GraphicDrawContext context{renderer, _sprites, item.localToScreen, scales[i], item.alpha};
        // A pixel-perfect canvas puts every graphic's origin on a whole pixel, so that unrotated art and
        // glyphs are sampled one texel per pixel instead of straddling two.
        if (perfect[i]) {
            // Only the translation is rounded, so 100.4 becomes 100 while scale and rotation stay
            // as they are.
            context.localToScreen.tx = std::round(context.localToScreen.tx);
            context.localToScreen.ty = std::round(context.localToScreen.ty);
        }
        if (keep) _recorder->BeginItem();
        graphic->Draw(context);
        ++drawn;
    }
    // Leaves no clip behind for whatever uses the renderer next.
    if (currentClip) renderer.SetClip(std::nullopt);
    if (keep) _recorder->Replay(_frame.ClearColor(), false);
    _lastFrameGraphics = drawn;
    if (_sprites.Pending()) _frame.RequestFrame();
}

}  // namespace Engine
