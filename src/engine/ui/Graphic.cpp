/*
 * Gives a graphic its default behaviour: finding its canvas, working out the rectangle it covers,
 * hit-testing that rectangle and drawing it in a plain colour. Drawing and hit-testing share
 * LocalRect, so both follow a graphic that fills its root canvas. Meshes leave through
 * GraphicDrawContext::Draw, which maps local vertices to output pixels and applies the group
 * alpha.
 */
#include "engine/ui/Graphic.h"

#include "engine/render/ImageGeometry.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace Engine {

Color MultiplyColor(Color a, Color b) {
    // Adding 127 rounds to the nearest value and keeps 255 neutral: 200 times 100 gives 20127 /
    // 255 = 78, and 200 times 255 stays 200.
    auto m = [](uint8_t x, uint8_t y) { return static_cast<uint8_t>((x * y + 127) / 255); };
    return Color{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

Color ScaleAlpha(Color c, float alpha) {
    float a = std::clamp(alpha, 0.f, 1.f) * static_cast<float>(c.a);
    return c.WithAlpha(static_cast<uint8_t>(std::lround(a)));
}

void GraphicDrawContext::Draw(const Texture* texture, const Mesh& mesh) const {
    if (mesh.Empty()) return;
    // Every graphic draws every frame: one buffer, grown to the largest mesh, instead of one per draw.
    thread_local std::vector<Vertex> out;
    out.assign(mesh.vertices.begin(), mesh.vertices.end());
    // Zero b and c mean the transform neither turns nor skews. Rounding the corners of a turned
    // mesh would bend its edges.
    const bool snap = snapToPixels && localToScreen.b == 0.f && localToScreen.c == 0.f;
    for (auto& v : out) {
        localToScreen.Apply(v.x, v.y, v.x, v.y);
        if (snap) {
            v.x = std::round(v.x);
            v.y = std::round(v.y);
        }
        if (alpha < 1.f) v.color = ScaleAlpha(v.color, alpha);
    }
    renderer.DrawGeometry(texture, out, mesh.indices);
}

Canvas* Graphic::GetCanvas() const {
    for (GameObject* node = &GetGameObject(); node; node = node->Parent()) {
        // A disabled canvas is passed over and the search goes on upwards.
        if (Canvas* c = node->GetComponent<Canvas>(); c && c->Enabled()) return c;
    }
    return nullptr;
}

Rect Graphic::LocalRect() const {
    const RectTransform* rt = GetRectTransform();
    if (!rt) return Rect{};
    if (!_fillsRootCanvas) return rt->GetRect();
    Canvas* canvas = GetCanvas();
    const RectTransform* screen = canvas ? canvas->RootCanvas()->GetRectTransform() : nullptr;
    // With no canvas above, or when this object is itself the root, its own rectangle is the
    // answer.
    if (!screen || screen == rt) return rt->GetRect();
    const Rect s = screen->GetRect();
    const Matrix4x4 toWorld = screen->LocalToWorldMatrix();
    const Matrix4x4 toLocal = rt->WorldToLocalMatrix();
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    // All four corners are mapped because this object may be scaled or turned against the root;
    // the result is their bounding box. If the root spans x from -400 to 400 and this object sits
    // 100 to the right, unscaled, it gets -500 to 300.
    for (Vector2 corner : {Vector2{s.XMin(), s.YMin()}, Vector2{s.XMax(), s.YMin()}, Vector2{s.XMin(), s.YMax()},
                           Vector2{s.XMax(), s.YMax()}}) {
        const Vector3 local = toLocal.MultiplyPoint(toWorld.MultiplyPoint(Vector3{corner.x, corner.y, 0.f}));
        x0 = std::min(x0, local.x);
        y0 = std::min(y0, local.y);
        x1 = std::max(x1, local.x);
        y1 = std::max(y1, local.y);
    }
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

bool Graphic::IsRaycastLocationValid(float localX, float localY) const {
    return LocalRect().Contains(Vector2{localX, localY});
}

void Graphic::Draw(GraphicDrawContext& context) {
    Rect r = LocalRect();
    Mesh mesh;
    // Geometry is built y-down from the rectangle's top-left and flipped into local space.
    ImageGeometry::AppendSimple(mesh, RectF{r.x, -(r.y + r.height), r.width, r.height}, RectF{0, 0, 1, 1}, DrawColor());
    // A rectangle from y 10 to 30 is built as -30 to -10, and the sign change brings it back to 10
    // to 30.
    for (auto& v : mesh.vertices) v.y = -v.y;
    context.Draw(nullptr, mesh);
}

}  // namespace Engine
